#pragma once
// The app's durable key-value preferences.
//
// Values set are visible at once in this process; Save() makes every change since the last save
// durable in one step. A crash (or power cut) before or during Save() leaves the store exactly as
// the previous Save() left it. The store is an SQLite file "playerprefs.db" in the private data
// folder.
//
// Each key holds one value of one type: int, float or string. Setting a key with another type
// replaces the value and its type. Reading a key as a type other than the one it holds returns the
// default given to the getter, exactly as if the key were missing (HasKey still reports true).
//
// The statics open the store in Files::PrivateDataPath() on first use; Open() picks another folder.
// Failures are logged as errors; the store then keeps values for this run only.

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
  public:
    // Opens (creating if needed) the store in folder, closing any store open before (which saves
    // it).
    static bool Open(const std::string& folder);
    // Saves unsaved changes and closes the store; the next call opens the default store again.
    static void Close();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Makes every change so far durable. False (with an error line) if that failed.
    static bool Save();

    static constexpr const char* kFileName = "playerprefs.db";
};

}  // namespace engine
