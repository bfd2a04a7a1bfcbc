#pragma once
// The school's classes with their pupils, as the web service last listed them for this device.
// One list lives for the run (each visit of pupil login downloads it again) until an unlink
// forgets it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/json/JsonNode.h"
#include "service/ServerAPI.h"
#include "service/Student.h"

class Class {
  public:
    Class() = default;
    // A class object of the list: "name" and its "players", in reply order.
    explicit Class(const engine::JsonNode& schoolClass);

    const std::string& getName() const { return name; }
    const std::vector<Student>& getPlayers() const { return students; }

    std::string name;
    std::vector<Student> students;
};

class Classes {
  public:
    static Classes& getInstance();
    static void destroyInstance();

    // A routine for the caller to start: asks "/classes/classes" for the list. A reply holding a
    // "classes" array replaces the list and the school's name; any other reply empties the list.
    // Either way the caller's callback then gets the whole reply, so a screen can tell a list
    // that did not arrive from an empty one.
    engine::Routine load(APIResponse requestResponseCallback);
    // Replaces the list with one Class per element of the array.
    void populate(const engine::JsonNode& ClassList);

    // The school's name from the last reply that held a class list.
    static inline std::string School;
    std::vector<Class> classes;

  private:
    Classes() = default;
    void HandleReply(const engine::JsonNode& reply, const APIResponse& callback);

    static std::shared_ptr<Classes> instance;
};
