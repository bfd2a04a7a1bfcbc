#pragma once
// The loading scene: brings the asset bundle up to date with its progress on screen, offers a retry
// when that fails, hands the word list to the word model, shows a short "Initializing" animation,
// waits for the introduction video and opens the first menu.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
class Button;
class GameObject;
}  // namespace engine

class LoadAssets : public engine::Component {
  public:
    engine::Ref<engine::Text> ProgressText;
    engine::Ref<engine::Text> ProgressStatus;
    engine::Ref<engine::GameObject> NetworkErrorIndicator;
    engine::Ref<engine::Button> Retry;
    // Told when the screen opens, before anything is fetched. The loading screen sits below the
    // top bar, so the scene that holds both lets the bar step aside here.
    engine::Event<> Opening;
    bool Running = false;
    // True when the process starts and again after an unlink; the first pass clears it.
    static inline bool firstRun = true;

    static constexpr const char* kErrorMessage =
        "Unable to download assets, Please check your network connection and retry.";

    void Download();
    void DownloadWords();
    void Error();

  protected:
    void Start() override;

  private:
    engine::Routine Next();
    void HandLabelsToAssets();
};
