#pragma once
// The active user, created on first use and kept for the whole run: the built-in explorer, or the
// pupil signed in on the pupil login screen. Every run starts as the explorer.
//
// GetInstance() hands out a reference; keep it only for the current operation, since
// destroyInstance() ends the object it refers to.

#include <memory>
#include <string>

#include "service/Student.h"

class UserAccount {
  public:
    enum class State { Exploring = 0, Student = 1 };

    // Who is playing; Exploring at the start of the run.
    static State state;

    // The singleton; the first call makes an explorer with the name and XP stored on the device.
    static UserAccount& GetInstance();
    // Forgets the singleton; the next GetInstance() makes a fresh one.
    static void destroyInstance();

    bool isExploring() const { return state == State::Exploring; }
    bool isPupil() const { return state == State::Student; }
    // About the user, not the device (that is Accounts::isLoggedIn).
    bool isLoggedIn() const { return isPupil(); }

    Student& Identity() { return identity; }
    const Student& Identity() const { return identity; }
    void SetIdentity(const Student& student) { identity = student; }

    const std::string& Name() const { return identity.Name(); }
    int Level() const { return identity.Level(); }

  private:
    UserAccount() = default;

    static std::unique_ptr<UserAccount> instance;
    Student identity;
};
