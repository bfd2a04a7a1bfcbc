/*
 * Keeps one table from game name to factory, which the static registrars fill at program start and
 * the autoplayers read when a game needs its player.
 */
#include <map>

#include "autoplay/GamePlayer.h"

namespace Autoplay {

namespace {
// A function-local table: registrations run during static initialisation, in any file order.
std::map<std::string, GamePlayerFactory>& Table() {
    static std::map<std::string, GamePlayerFactory> table;
    return table;
}
}  // namespace

void RegisterGamePlayer(const std::string& gameName, GamePlayerFactory factory) {
    Table()[gameName] = std::move(factory);
}

std::unique_ptr<GamePlayer> MakeGamePlayer(const std::string& gameName) {
    auto it = Table().find(gameName);
    // An empty factory is treated like a missing one, since calling an empty std::function throws.
    if (it == Table().end() || !it->second) return nullptr;
    return it->second();
}

std::vector<std::string> RegisteredGamePlayers() {
    std::vector<std::string> names;
    for (auto& [name, factory] : Table())
        names.push_back(name);
    return names;
}

}  // namespace Autoplay
