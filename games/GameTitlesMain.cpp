// velto-game-titles FILE: writes the list of mini-games for the programs that do not link the
// games (the service's teacher pages, the scripts), one line a game in slot order:
//
//   NAME<TAB>TITLE<TAB>WHO
//
// NAME as the session record names it, TITLE for people, WHO "pupil" when only a pupil's sequence
// deals it (the explorer never meets it), otherwise "everyone".

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "games/MiniGames.h"

namespace {

bool PupilsOnly(const Games::MiniGame& game) {
    return !game.deals.empty() &&
           std::all_of(game.deals.begin(), game.deals.end(),
                       [](const Games::Deal& d) { return d.players == Games::Players::Pupil; });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velto-game-titles FILE\n";
        return 2;
    }
    std::ostringstream text;
    for (const Games::MiniGame& game : Games::MiniGames())
        text << game.name << '\t' << game.title << '\t' << (PupilsOnly(game) ? "pupil" : "everyone")
             << '\n';
    if (Games::MiniGames().empty()) {
        std::cerr << "velto-game-titles: no mini-game is registered\n";
        return 1;
    }
    // Written beside and renamed, so a reader never sees half a list.
    std::string path = argv[1];
    std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush()) {
            std::cerr << "velto-game-titles: cannot write " << part << "\n";
            return 1;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::cerr << "velto-game-titles: cannot rename " << part << " to " << path << "\n";
        return 1;
    }
    return 0;
}
