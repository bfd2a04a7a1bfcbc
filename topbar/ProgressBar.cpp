/*
 * Feeds the dots and the caption; InitProgress comes first, as it builds the dots and sets the
 * total.
 */
#include "topbar/ProgressBar.h"

#include <string>

#include "engine/core/Transform.h"

namespace TopBar::ProgressBar {

void ProgressBar::SetDisplay(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
}

void ProgressBar::InitProgress(int Total) {
    TotalGames = Total;
    Steps->InitProgress(Total);
}

void ProgressBar::SetProgress(int Progress) {
    // With 2 of 5 won, three dots are gold and the caption reads "Game 3 of 5".
    Steps->SetProgress(Progress + 1);
    Text->text = "Game " + std::to_string(Progress + 1) + " of " + std::to_string(TotalGames);
}

}  // namespace TopBar::ProgressBar
