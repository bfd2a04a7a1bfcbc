#include "games/MiniGames.h"

#include <algorithm>

#include "games/VeltoGame.h"

namespace Games {

namespace {
// Function-local: registrations run during static initialisation, in any file order.
std::vector<MiniGame>& Table() {
    static std::vector<MiniGame> table;
    return table;
}

bool DealtTo(const Deal& deal, int phase, bool exploring) {
    if (!deal.phases.empty() &&
        std::find(deal.phases.begin(), deal.phases.end(), phase) == deal.phases.end())
        return false;
    switch (deal.players) {
        case Players::Everyone:
            return true;
        case Players::Explorer:
            return exploring;
        case Players::Pupil:
            return !exploring;
    }
    return false;
}
}  // namespace

bool MiniGame::DealtIn(int phase) const {
    return std::any_of(deals.begin(), deals.end(), [phase](const Deal& d) {
        return d.phases.empty() ||
               std::find(d.phases.begin(), d.phases.end(), phase) != d.phases.end();
    });
}

void RegisterMiniGame(MiniGame game) {
    auto& table = Table();
    std::erase_if(table, [&](const MiniGame& g) { return g.name == game.name; });
    auto at = std::upper_bound(table.begin(), table.end(), game.slot,
                               [](int slot, const MiniGame& g) { return slot < g.slot; });
    table.insert(at, std::move(game));
}

const std::vector<MiniGame>& MiniGames() {
    return Table();
}

const MiniGame* FindMiniGame(std::string_view name) {
    for (const MiniGame& g : Table())
        if (g.name == name) return &g;
    return nullptr;
}

const MiniGame* SequenceOwner(const std::string& soundKey) {
    for (const MiniGame& g : Table())
        if (!g.ownSequence.empty() && g.ownSequence == soundKey) return &g;
    return nullptr;
}

std::vector<GameId> DealGames(const std::string& soundKey, int phase, bool exploring) {
    const MiniGame* owner = SequenceOwner(soundKey);
    std::string sequence = owner ? owner->ownSequence : std::string();
    std::vector<std::pair<int, GameId>> placed;
    // Slot order breaks ties, so two games given one place play in the order they stand.
    for (const MiniGame& g : Table()) {
        if (g.ownSequence != sequence) continue;
        for (const Deal& deal : g.deals)
            if (DealtTo(deal, phase, exploring)) placed.emplace_back(deal.place, g.Id());
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GameId> list;
    for (auto& [place, id] : placed)
        list.push_back(id);
    return list;
}

void TakeAllWords(VeltoGame& game, const SequenceDescription& sequence) {
    // The same list object: the games that take it shuffle the hand-over list itself.
    game.Words = sequence.words;
}

void TakeWordsWithPictures(VeltoGame& game, const SequenceDescription& sequence) {
    auto list = std::make_shared<std::vector<WordPtr>>();
    if (sequence.words)
        for (auto& w : *sequence.words)
            if (w->hasImage) list->push_back(w);
    game.Words = list;
}

}  // namespace Games
