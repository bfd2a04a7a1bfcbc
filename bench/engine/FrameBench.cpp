// One frame of a busy scene on the headless backend: 500 sprites, 60 colliders (20 of them moving
// triggers), 100 running routines. The median over repetitions is the number to watch.

#include <benchmark/benchmark.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Keeps a moving trigger sweeping across the static colliders, so contacts begin and end.
class Sweeper : public Component {
  public:
    // Overlaps open right now, not a running total: entering a collider adds one and leaving it
    // takes one away.
    int contacts = 0;

  protected:
    void FixedUpdate() override {
        auto rb = GetComponent<Rigidbody2D>();
        float x = transform().position().x;
        // The sign test makes the turn happen once per edge: at x = 8.05 moving at 3 the velocity
        // becomes -3, and a next step that is still beyond 8 leaves it alone. Without it the
        // trigger would flip back and forth on the spot.
        if (x > 8 && rb->velocity.x > 0) rb->velocity.x = -rb->velocity.x;
        if (x < -8 && rb->velocity.x < 0) rb->velocity.x = -rb->velocity.x;
    }
    void OnTriggerEnter2D(Ref<Collider2D>) override { ++contacts; }
    void OnTriggerExit2D(Ref<Collider2D>) override { --contacts; }
};

class Ticker : public Component {
  public:
    long ticks = 0;
    // Kind 0 resumes on every frame; any other kind sleeps between ticks, so the scheduler also
    // has routines to hold that are not yet due.
    void Begin(int kind) { StartCoroutine(kind == 0 ? EveryFrame() : Timed()); }

  private:
    Routine EveryFrame() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Timed() {
        for (;;) {
            ++ticks;
            co_await WaitForSeconds(0.1f);
        }
    }
};

void BuildScene() {
    auto cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();

    auto tile = Sprite::Blank("tile", 64, 64);
    for (int i = 0; i < 500; ++i) {
        auto go = GameObject::Create("Sprite");
        // 25 columns by 20 rows: i = 499 is column 24, row 19, which lands at x = 8.4, y = 4.05.
        go->transform().SetPosition({static_cast<float>(i % 25) * 0.7f - 8.4f,
                                     static_cast<float>(i / 25) * 0.45f - 4.5f, 0});
        auto sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = tile;
        // Orders 0 to 4 alternate in creation order, so objects made one after another do not
        // share a sorting order.
        sr->sortingOrder = i % 5;
    }
    for (int i = 0; i < 40; ++i) {
        auto go = GameObject::Create("Static");
        go->transform().SetPosition(
            {static_cast<float>(i % 10) * 1.8f - 8, static_cast<float>(i / 10) * 2.0f - 3, 0});
        if (i % 2)
            go->AddComponent<BoxCollider2D>()->size = {0.8f, 0.8f};
        else
            go->AddComponent<CircleCollider2D>()->radius = 0.4f;
    }
    for (int i = 0; i < 20; ++i) {
        auto go = GameObject::Create("Trigger");
        // The four row heights, -3, -1, 1 and 3, are those of the static colliders, so a trigger
        // moving along x runs through them.
        go->transform().SetPosition(
            {static_cast<float>(i) * 0.8f - 8, static_cast<float>(i % 4) * 2.0f - 3, 0});
        auto box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {0.6f, 0.6f};
        auto rb = go->AddComponent<Rigidbody2D>();
        rb->bodyType = RigidbodyType2D::Kinematic;
        // Odd triggers start to the right and even ones to the left. The row is i % 4, so all
        // triggers of one row start in the same direction.
        rb->velocity = {i % 2 ? 3.0f : -3.0f, 0};
        go->AddComponent<Sweeper>();
    }
    // Even i gives the every-frame routine and odd i the timed one, 50 of each.
    for (int i = 0; i < 100; ++i)
        GameObject::Create("Ticker")->AddComponent<Ticker>()->Begin(i % 2);
}

void BM_EngineFrame(benchmark::State& state) {
    Debug::SetEcho(false);
    // Declared before the backend that refers to it, so it is destroyed after the backend.
    World world;
    HeadlessBackend backend(world, 1920, 1080);
    BuildScene();
    backend.Run(60);  // settle: every component started, contacts established
    for (auto _ : state)
        backend.Run(1);
    // BuildScene creates 661 objects: 1 camera, 500 sprites, 40 static colliders, 20 triggers and
    // 100 tickers.
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
    Debug::SetEcho(true);
}

// Each repetition calls the function afresh and so builds and settles its own scene; only the
// aggregates over the ten are reported.
BENCHMARK(BM_EngineFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
