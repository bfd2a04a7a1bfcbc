#pragma once
// Whether this device is enrolled with the web service, and whether a parent enrolled it. Reads
// what ServerAPI writes; holds no state of its own.

class Accounts {
  public:
    // True when a device key is stored, whatever "isParentLogin" holds.
    static bool isLoggedIn();
    // True when "isParentLogin" holds 1.
    static bool isParentLogin();
};
