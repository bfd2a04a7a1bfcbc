#pragma once
// What a scene puts on the screen, read from its own rectangles rather than from pixels: every
// drawn picture, box and line of text of the canvases, every sprite as the camera that shows it
// maps it (only its inked part), every control a finger can reach on a canvas, and every piece of
// a game a finger can take (a collider in front at its own centre, through the game's camera).
// The faults a child would meet: something cut off by the screen's edge or hidden under the bar,
// two controls on top of each other, a control too small for a finger, letters spilling out of
// their button, the mascot standing on the game, a dialog running into the bar.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "games/DragAndDropBehaviour.h"
#include "games/ZibboBehaviour.h"
#include "games/findthesound/SelectableSound.h"
#include "games/hangman/Distractor.h"
#include "games/howletterswork/DraggableSound.h"
#include "games/matchingpictures/MatchableWord.h"
#include "tests/layout/SpritePixels.h"

namespace velto::test {

struct ScreenElement {
    std::string path;
    engine::Rect rect;
    // What it is drawn within: the screen, or the view of the camera that shows it.
    engine::Rect within{0, 0, 0, 0};
    // The canvas's root object for what a canvas draws; empty for sprites.
    std::string canvas;
    // A picture or box that hides what lies under it (not a see-through shade or a backdrop).
    bool opaque = false;
    // The control or collider a label or sprite belongs to, and that control's shape.
    const void* owner = nullptr;
    engine::Rect ownerRect{0, 0, 0, 0};
    bool ownerRound = false;
    // Only across: a line of text's box is the font's height, taller than its letters.
    bool ownerAcrossOnly = false;
};

inline std::string ObjectPath(const engine::GameObject& o) {
    std::string path = o.name();
    for (auto* t = o.transform().parentPtr(); t; t = t->parentPtr())
        path = t->gameObject().name() + "/" + path;
    return path;
}

inline bool Covers(const engine::Rect& outer, const engine::Rect& inner, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

inline float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

inline float Area(const engine::Rect& r) {
    return r.width * r.height;
}

// Every corner of r inside the circle that fills `square`.
inline bool InsideCircle(const engine::Rect& square, const engine::Rect& r, float slack) {
    float cx = square.x + square.width / 2, cy = square.y + square.height / 2;
    float radius = std::min(square.width, square.height) / 2 + slack;
    for (float x : {r.x, r.xMax()})
        for (float y : {r.y, r.yMax()})
            if (std::hypot(x - cx, y - cy) > radius) return false;
    return true;
}

// A piece of a game that answers a finger: a choice, a button, something to drag, the mascot.
// Blanks and drop places have colliders too, but nothing happens when they are touched.
inline bool AnswersTouch(const engine::GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        auto* p = c.get();
        if (dynamic_cast<Games::DragAndDropBehaviour*>(p) ||
            dynamic_cast<Games::ZibboBehaviour*>(p) ||
            dynamic_cast<Games::FindTheSound::SelectableSound*>(p) ||
            dynamic_cast<Games::Hangman::Distractor*>(p) ||
            dynamic_cast<Games::HowLettersWork::DraggableSound*>(p) ||
            dynamic_cast<Games::MatchingPictures::MatchableWord*>(p))
            return true;
    }
    return false;
}

// What a finger and an eye need, in millimetres, and how many of the screen's pixels make one on
// the device a screen shape stands for.
struct PhysicalSize {
    float pixelsPerMm = 96 / 25.4f;
    // A small finger's pad: a piece or drop place narrower than this is missed or hit beside.
    float touchMm = 10;
    // A letter tile a child of four reads from arm's length.
    float letterTileMm = 8;
    float Pixels(float mm) const { return mm * pixelsPerMm; }
};

class ScreenLayout {
  public:
    // The rim of a button's or circle's picture, as a share of its smaller side.
    static constexpr float kRimShare = 0.05f;
    std::vector<ScreenElement> visible;
    std::vector<ScreenElement> touchable;
    // Sprites a game's camera shows, in front of the sky.
    std::vector<ScreenElement> sprites;
    // The faces of pieces a finger takes in a game (their largest picture), one per piece.
    std::vector<ScreenElement> faces;
    // The mascot as it stands, when a camera shows it.
    std::vector<ScreenElement> mascot;
    // Where a game's pieces are dropped (hangman's blanks, a picture's place).
    std::vector<ScreenElement> dropPlaces;
    // A word's letter tiles as drawn, the whole tile and not only its ink.
    std::vector<ScreenElement> letterTiles;
    // Pieces of a game under a canvas picture, which takes their touches.
    std::vector<std::string> unreachable;

    static ScreenLayout Read() {
        ScreenLayout l;
        for (auto& canvas : engine::Canvas::All())
            l.WalkUI(canvas->transform(), canvas->gameObject().name(), nullptr);
        l.ReadSprites();
        l.ReadControls();
        l.ReadWorldControls();
        return l;
    }

    // One line per fault; empty when the screen is sound.
    // `sizes` is the device the screen's shape stands for; besides its millimetres, nothing a
    // finger takes may be under 7 % of the screen's shorter side.
    std::vector<std::string> Faults(const PhysicalSize& sizes = {}) const {
        std::vector<std::string> out = unreachable;
        engine::Rect screen = Screen();
        for (auto& e : visible)
            if (!Covers(screen, e.rect, 2) || (e.within.width > 0 && !Covers(e.within, e.rect, 2)))
                out.push_back("cut off by the screen's edge: " + e.path + " " + Show(e.rect));
        float shorter = std::min(screen.width, screen.height);
        float least = std::max(0.07f * shorter, sizes.Pixels(sizes.touchMm)) - 0.5f;
        auto mm = [&](float pixels) {
            std::ostringstream s;
            s.precision(3);
            s << pixels / sizes.pixelsPerMm << " mm";
            return s.str();
        };
        for (auto& t : touchable)
            if (std::min(t.rect.width, t.rect.height) < least)
                out.push_back("too small for a finger: " + t.path + " " + Show(t.rect) + " " +
                              mm(std::min(t.rect.width, t.rect.height)));
        for (auto& t : dropPlaces)
            if (std::min(t.rect.width, t.rect.height) < least)
                out.push_back("too small to drop on: " + t.path + " " + Show(t.rect) + " " +
                              mm(std::min(t.rect.width, t.rect.height)));
        for (auto& t : letterTiles)
            if (t.rect.height < sizes.Pixels(sizes.letterTileMm) - 0.5f)
                out.push_back("letter tile too small to read: " + t.path + " " + Show(t.rect) +
                              " " + mm(t.rect.height));
        for (size_t i = 0; i < touchable.size(); ++i)
            for (size_t j = i + 1; j < touchable.size(); ++j) {
                const auto &a = touchable[i], &b = touchable[j];
                // The mascot's mouth lies on its body: one piece with two colliders.
                if (a.path == b.path) continue;
                float smaller = std::min(Area(a.rect), Area(b.rect));
                // Rounded corners and outlines may touch; a shared area that a fingertip could
                // land on is a fault.
                if (OverlapArea(a.rect, b.rect) > std::max(4.0f, 0.02f * smaller))
                    out.push_back("controls overlap: " + a.path + " " + Show(a.rect) + " and " +
                                  b.path + " " + Show(b.rect));
            }
        // A label or letter must stay on the button it names.
        for (auto& e : visible) {
            if (!e.owner || e.ownerRect.width <= 0) continue;
            engine::Rect owner = e.ownerRect;
            if (e.ownerAcrossOnly) {
                owner.y = e.rect.y;
                owner.height = e.rect.height;
            }
            bool inside = e.ownerRound ? InsideCircle(owner, e.rect, 2) : Covers(owner, e.rect, 2);
            if (!inside)
                out.push_back("spills out of its button: " + e.path + " " + Show(e.rect) +
                              " beyond " + Show(e.ownerRect));
        }
        // The bar and the dialogs draw over the game: nothing of the game may sit under them.
        for (auto& s : sprites)
            for (auto& ui : visible)
                if (ui.opaque && !ui.canvas.empty() &&
                    OverlapArea(s.rect, ui.rect) > 0.1f * Area(s.rect))
                    out.push_back("hidden under " + ui.path + ": " + s.path + " " + Show(s.rect));
        for (auto& m : mascot)
            for (auto& s : sprites)
                if (s.path.rfind(m.path, 0) != 0 &&
                    OverlapArea(m.rect, s.rect) > 0.05f * std::min(Area(m.rect), Area(s.rect)))
                    out.push_back("the mascot stands on " + s.path + " " + Show(s.rect));
        // The completion dialog's picture must stand clear of the bar's lives and dots.
        for (auto& d : visible)
            if (d.canvas == "CompleteDialog")
                for (auto& bar : visible)
                    if (bar.canvas == "UIBar" &&
                        bar.path.find("/Background/") != std::string::npos &&
                        OverlapArea(d.rect, bar.rect) > 0)
                        out.push_back("the dialog runs into the bar: " + d.path + " " +
                                      Show(d.rect) + " and " + bar.path + " " + Show(bar.rect));
        return out;
    }

    static std::string Show(const engine::Rect& r) {
        std::ostringstream s;
        s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
        return s.str();
    }

  private:
    static engine::Rect Screen() {
        return {0, 0, static_cast<float>(engine::Screen::width()),
                static_cast<float>(engine::Screen::height())};
    }
    // A backdrop may run past the edges: it is meant to fill the screen whatever its shape.
    static bool IsBackdrop(const engine::Rect& r) { return Covers(r, Screen(), 0); }

    void WalkUI(engine::Transform& t, const std::string& canvas,
                const engine::Selectable* control) {
        engine::GameObject& o = t.gameObject();
        if (!o.activeInHierarchy()) return;
        for (auto& s : o.GetComponents<engine::Selectable>())
            if (s->isActiveAndEnabled()) control = s.get();
        engine::Rect controlRect{0, 0, 0, 0};
        if (control && control->rectTransform())
            controlRect = control->rectTransform()->worldRect();
        for (auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* image = dynamic_cast<engine::Image*>(c.get())) {
                engine::Rect r = image->drawRect();
                if (image->color.a <= 0 || r.width <= 0 || r.height <= 0 || IsBackdrop(r)) continue;
                if (image->sprite) r = InkRect(image->sprite, r);
                if (r.width <= 0) continue;
                visible.push_back({ObjectPath(o), r, {}, canvas, image->color.a >= 0.5f});
            } else if (auto* text = dynamic_cast<engine::Text*>(c.get())) {
                if (text->color.a <= 0) continue;
                auto layout = text->ComputeLayout();
                for (auto& line : layout.lines) {
                    if (line.text.empty()) continue;
                    ScreenElement e{ObjectPath(o) + " \"" + line.text + "\"",
                                    {line.x, line.y, line.width, layout.lineHeight},
                                    {},
                                    canvas};
                    // Only the letters' own width is the label's; its line box is the font's.
                    if (control) {
                        e.owner = control;
                        e.ownerRect = controlRect;
                        e.ownerAcrossOnly = true;
                    }
                    visible.push_back(e);
                }
            }
        }
        for (engine::Transform* child : t.children())
            WalkUI(*child, canvas, control);
    }

    // The camera whose game an object belongs to: the nearest camera on it or above it.
    static engine::Camera* OwningCamera(const engine::GameObject& o) {
        for (const engine::Transform* t = &o.transform(); t; t = t->parentPtr())
            if (auto camera = t->gameObject().GetComponent<engine::Camera>()) return camera.get();
        return nullptr;
    }

    static engine::Rect ToScreen(const engine::Camera& camera, engine::Vector3 lo,
                                 engine::Vector3 hi) {
        engine::Vector3 a = camera.WorldToScreenPoint(lo), b = camera.WorldToScreenPoint(hi);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }

    static engine::Rect SpriteInk(const engine::Camera& camera, const engine::SpriteRenderer& s) {
        engine::Bounds b = s.bounds();
        engine::Rect drawn = ToScreen(camera, b.min(), b.max());
        engine::Rect share = InkShare(s.sprite);
        if (s.flipX) share.x = 1 - share.x - share.width;
        return {drawn.x + share.x * drawn.width, drawn.y + share.y * drawn.height,
                share.width * drawn.width, share.height * drawn.height};
    }

    // The control (a piece with a collider) a sprite belongs to, if any.
    static const engine::Collider2D* PieceOf(const engine::GameObject& o) {
        for (const engine::Transform* t = &o.transform(); t; t = t->parentPtr()) {
            if (t->gameObject().GetComponent<engine::Camera>()) return nullptr;
            if (!AnswersTouch(t->gameObject())) continue;
            for (auto& c : t->gameObject().GetComponents<engine::Collider2D>())
                if (c->isActiveAndEnabled()) return c.get();
        }
        return nullptr;
    }

    void ReadSprites() {
        auto& world = engine::World::Current();
        auto renderers = world.FindObjectsOfType<engine::SpriteRenderer>();
        for (auto& camera : engine::Camera::allCameras()) {
            if (!camera->isActiveAndEnabled()) continue;
            engine::Rect view = camera->pixelRect();
            struct Piece {
                const engine::Collider2D* collider;
                std::vector<ScreenElement> parts;
                std::vector<float> areas;
            };
            std::vector<Piece> pieces;
            for (auto& s : renderers) {
                if (!s->isActiveAndEnabled() || !s->sprite || s->color.a <= 0) continue;
                engine::Camera* owner = OwningCamera(s->gameObject());
                engine::Rect r = SpriteInk(*camera, *s);
                // A camera draws whatever falls in its view; what hangs under it must be there.
                if (owner != camera.get() && OverlapArea(r, view) <= 0) continue;
                if (r.width <= 0 || Covers(r, view, 0)) continue;
                std::string path = ObjectPath(s->gameObject()) + " (sprite)";
                // What the camera shows of it must be all of it.
                visible.push_back({path, r, view});
                if (s->gameObject().name() == "Zibbo") {
                    mascot.push_back({ObjectPath(s->gameObject()), r, view});
                    continue;
                }
                if (s->sprite->sourcePath.find("/WordComponents") != std::string::npos &&
                    owner == camera.get()) {
                    engine::Bounds whole = s->bounds();
                    letterTiles.push_back(
                        {path, ToScreen(*camera, whole.min(), whole.max()), view});
                }
                bool underMascot = path.find("/Zibbo/") != std::string::npos;
                if (!underMascot) sprites.push_back({path, r, view});
                if (auto* piece = PieceOf(s->gameObject())) {
                    auto it = std::find_if(pieces.begin(), pieces.end(),
                                           [&](const Piece& p) { return p.collider == piece; });
                    if (it == pieces.end()) it = pieces.insert(pieces.end(), {piece, {}, {}});
                    engine::Bounds b = s->bounds();
                    it->parts.push_back({path, r, view});
                    // Only a picture that is not a letter can be the face letters lie on.
                    bool letter =
                        s->sprite->sourcePath.find("/WordComponents") != std::string::npos;
                    it->areas.push_back(letter ? 0 : b.size().x * b.size().y);
                }
            }
            // The largest picture of a piece is its face; its letters must stay on it.
            for (auto& p : pieces) {
                if (p.parts.size() < 2) continue;
                size_t face = static_cast<size_t>(std::max_element(p.areas.begin(), p.areas.end()) -
                                                  p.areas.begin());
                // A word one drags is letters alone.
                if (p.areas[face] <= 0) continue;
                faces.push_back(p.parts[face]);
                bool round = dynamic_cast<const engine::CircleCollider2D*>(p.collider) != nullptr;
                for (size_t i = 0; i < p.parts.size(); ++i) {
                    if (i == face) continue;
                    ScreenElement letter = p.parts[i];
                    letter.owner = p.collider;
                    // Inside the face's rim, not merely its outer edge.
                    engine::Rect f = p.parts[face].rect;
                    float rim = kRimShare * std::min(f.width, f.height);
                    letter.ownerRect = {f.x + rim, f.y + rim, f.width - 2 * rim,
                                        f.height - 2 * rim};
                    letter.ownerRound = round;
                    letter.path += " on " + p.parts[face].path;
                    visible.push_back(letter);
                }
            }
        }
    }

    void ReadControls() {
        auto* ui = engine::World::Current().FindSubsystem<engine::UISystem>();
        if (!ui) return;
        for (auto& s : engine::World::Current().FindObjectsOfType<engine::Selectable>()) {
            if (!s->IsInteractable() || !s->rectTransform()) continue;
            engine::Rect r = s->rectTransform()->worldRect();
            if (r.width <= 0 || r.height <= 0) continue;
            engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
            if (!(ui->ControlAt(centre) == s)) continue;
            // A tap anywhere (the completion dialog's "tap to go on") is no target among others.
            if (IsBackdrop(r)) continue;
            touchable.push_back({ObjectPath(s->gameObject()), r});
        }
    }

    // The pieces of a game a finger takes through the game's camera: a solid collider in front at
    // its own centre. A canvas picture there takes the touch first, so such a piece is out of
    // reach.
    void ReadWorldControls() {
        auto camera = engine::Camera::main();
        if (!camera) return;
        auto* ui = engine::World::Current().FindSubsystem<engine::UISystem>();
        for (auto& c : engine::World::Current().FindObjectsOfType<engine::Collider2D>()) {
            if (!c->isActiveAndEnabled()) continue;
            // A touch finds triggers too: hangman's buttons are triggers.
            bool piece = AnswersTouch(c->gameObject());
            if (!piece && c->isTrigger) continue;
            engine::Camera* owner = OwningCamera(c->gameObject());
            if (owner && owner != camera.get()) continue;
            engine::Bounds b = c->bounds();
            engine::Rect r = ToScreen(*camera, b.min(), b.max());
            if (OverlapArea(r, camera->pixelRect()) <= 0) continue;
            engine::Vector3 centre = b.center;
            auto front = engine::Physics2D::OverlapPoint({centre.x, centre.y});
            if (!(front == c)) continue;
            if (!piece) {
                // A place a piece is dropped on: a finger must find it as surely as a button.
                dropPlaces.push_back({ObjectPath(c->gameObject()) + " (drop place)", r});
                continue;
            }
            std::string path = ObjectPath(c->gameObject()) + " (piece)";
            engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
            if (auto over = ui ? ui->HitTest(at) : engine::Ref<engine::GameObject>())
                unreachable.push_back("out of reach under " + ObjectPath(*over) + ": " + path +
                                      " " + Show(r));
            touchable.push_back({path, r});
        }
    }
};

}  // namespace velto::test
