// Feeds arbitrary bytes to what the client makes of a web service reply: the JSON reader, then
// the readers of the replies' contents (the class list with its pupils, a pupil's progress per
// phase, the status of a saved session). They may refuse with one of the engine's errors, never
// crash, and whatever they keep must read back sensibly.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "content/Phase.h"
#include "engine/json/JsonNode.h"
#include "fuzz/FuzzCheck.h"
#include "service/Classes.h"
#include "service/ServiceReply.h"
#include "service/SessionOutbox.h"
#include "service/Student.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velto::fuzz::Check;
    velto::fuzz::Quiet();
    engine::JsonParseResult parsed =
        engine::JsonNode::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed.kind != engine::JsonParseResult::Value) return 0;
    const engine::JsonNode& reply = parsed.node;
    Check(!(ServiceReply::IsOk(reply) && ServiceReply::IsError(reply)));
    (void)ServiceReply::Message(reply);
    (void)ServiceReply::IsInternal(reply);
    SessionOutbox::Verdict verdict = SessionOutbox::Judge(reply);
    Check(verdict != SessionOutbox::Verdict::Delivered || ServiceReply::IsOk(reply));

    try {
        Classes& classes = Classes::getInstance();
        classes.populate(reply["classes"]);
        for (const Class& schoolClass : classes.classes)
            for (const Student& pupil : schoolClass.getPlayers())
                Check(pupil.XP() == pupil.XP());
    } catch (const std::exception&) {
    }
    try {
        Student pupil(reply);
        pupil.populatePhaseData(reply["phases"]);
        for (int number = 0; number <= 6; ++number)
            (void)pupil.getPhase(number);
    } catch (const std::exception&) {
    }
    for (const engine::JsonNode& element : reply["phases"]) {
        try {
            Phase phase(element);
            std::size_t known = phase.sounds.size();
            (void)phase.GetSound("a");
            Check(phase.sounds.size() == known || phase.sounds.size() == known + 1);
        } catch (const std::exception&) {
        }
    }
    Classes::destroyInstance();
    return 0;
}
