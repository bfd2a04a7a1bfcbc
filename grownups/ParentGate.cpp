#include "grownups/ParentGate.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

void ParentGate::Awake() {
    SetDisplay(false);
    auto me = self<ParentGate>();
    // The gate hangs under the persistent bar: a new screen never opens with it still up.
    sceneListener_ = engine::SceneManager::AddSceneLoadedListener([me](const std::string&) {
        if (me && me->display) me->Close();
    });
}

void ParentGate::Start() {
    if (!Button)
        if (auto button = transform().Find("Button"))
            Button = button->gameObject().GetComponent<ParentGateButton>();
    auto me = self<ParentGate>();
    if (CloseButton)
        CloseButton->onClick.AddListener([me] {
            if (me) me->Close();
        });
    for (auto& shape : Shapes) {
        if (!shape.button) continue;
        auto button = shape.button;
        // A press on a wrong shape ends any count on the asked one: two fingers on two shapes
        // do not get through either.
        button->onPointerDown.AddListener([me, button] {
            if (me && me->Button && !(button == me->Button)) me->Button->CancelHold();
        });
        button->onPointerUp.AddListener([me, button] {
            if (me && me->display && me->Button && !(button == me->Button)) me->WrongHold(button);
        });
    }
    Arm();
}

void ParentGate::OnDestroy() {
    if (sceneListener_) engine::SceneManager::RemoveSceneLoadedListener(sceneListener_);
    sceneListener_ = 0;
}

void ParentGate::SetDisplay(bool value) {
    bool opening = value && !display;
    display = value;
    engine::ShowByScale(transform(), value);
    if (opening) NewQuestion();
    if (!value)
        for (auto& shape : Shapes)
            if (shape.button) shape.button->CancelHold();
}

void ParentGate::NewQuestion() {
    if (Shapes.empty()) return;
    size_t count = Shapes.size();
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Every shape moves: a place remembered from the last time says nothing.
    auto& random = engine::Random::Generator();
    for (int tries = 0; tries < 20; ++tries) {
        std::shuffle(order.begin(), order.end(), random);
        bool moved = order_.size() != count;
        if (!moved) {
            moved = true;
            for (size_t i = 0; i < count; ++i)
                if (order[i] == order_[i]) moved = false;
        }
        if (moved) break;
    }
    order_ = order;
    for (size_t i = 0; i < count && i < Places.size(); ++i)
        if (auto& button = Shapes[order[i]].button)
            if (auto rect = button->rectTransform()) rect->anchoredPosition = Places[i];

    std::vector<size_t> others;
    for (size_t i = 0; i < count; ++i)
        if (Shapes[i].name != asked_) others.push_back(i);
    if (others.empty()) others.push_back(0);
    const Shape& pick = Shapes[others[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(others.size())))]];
    asked_ = pick.name;
    if (Button && !(Button == pick.button)) Button->CancelHold();
    Button = pick.button;
    if (Question)
        Question->text = "Hold the " + asked_ + " down for " +
                         std::to_string(static_cast<int>(kHoldSeconds)) + " seconds.";
    Arm();
}

void ParentGate::Arm() {
    auto me = self<ParentGate>();
    for (auto& shape : Shapes) {
        if (!shape.button) continue;
        shape.button->setTimeout(kHoldSeconds);
        // A wrong shape held through does nothing more than a wrong shape let go: the gate asks
        // again when the finger lifts.
        shape.button->setHoldCallback(nullptr);
    }
    if (!Button) return;
    Button->setTimeout(kHoldSeconds);
    Button->setHoldCallback([me] {
        if (!me) return;
        me->SetDisplay(false);
        auto action = me->call;
        if (action) action();
    });
}

void ParentGate::WrongHold(const engine::Ref<ParentGateButton>& shape) {
    (void)shape;
    engine::Debug::Log("ParentGate: a wrong shape was held; asking again");
    NewQuestion();
}

void ParentGate::setOnHold(std::function<void()> action) {
    call = std::move(action);
    if (!Button) {
        engine::Debug::LogError("ParentGate: no shape to hold");
        return;
    }
    Arm();
}

// The button keeps its hold callback, but with call empty that callback has nothing to run.
void ParentGate::Close() {
    SetDisplay(false);
    call = nullptr;
}

void ParentGate::Update() {
    if (!HoldFill) return;
    float fraction = 0;
    for (auto& shape : Shapes)
        if (shape.button) fraction = std::max(fraction, shape.button->HoldFraction());
    if (Shapes.empty() && Button) fraction = Button->HoldFraction();
    engine::Vector3 scale = HoldFill->transform().localScale();
    HoldFill->transform().SetLocalScale({fraction, scale.y == 0 ? 1 : scale.y, 1});
}
