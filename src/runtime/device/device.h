// Device: what the game asks of the phone or computer it runs on, as a service of the Game
// (`game.service<rt::Device>()`): the platform, the OS language, network reachability, the
// power-save switch, the clipboard and message boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log;

// The platform the game believes it runs on. The Linux build is "other" with the desktop
// flag, unless a phone profile is chosen to exercise the phone paths.
enum class OsType { other, android, ios };
const char* os_type_name(OsType os);

struct DeviceDef {
    OsType os = OsType::other;
    bool desktop = true;          // developer keys, debug stamps, desktop window sizing
    bool headless = false;        // no window: message boxes are only logged
    std::string language;         // --lang; empty: the OS language
    bool network_reachable = true;
};

class Device {
public:
    Device(DeviceDef def, Log& log);

    OsType os() const { return def_.os; }
    bool desktop() const { return def_.desktop; }
    bool headless() const { return def_.headless; }

    // Two lower-case letters ("en", "pt"), as the OS reports them; the game maps its own
    // exceptions ("in" -> "id").
    const std::string& language() const { return language_; }

    // A setting here: the Linux build has no reliable way to tell, and tests flip it.
    bool network_reachable() const { return network_; }
    void set_network_reachable(bool on) { network_ = on; }

    // Allow or forbid the screen to sleep. Forbidden at start, as SDL does with a window.
    void set_power_save(bool allowed);
    bool power_save_allowed() const { return power_save_; }

    // The system clipboard when there is a window; a private one when headless.
    std::string clipboard_text() const;
    void set_clipboard_text(std::string_view text);

    // A blocking box on the desktop; always written to the log, and only logged when headless.
    void message_box(std::string_view title, std::string_view text);
    // A notice that does not stop the game (logged, kept for the drawing layer to show).
    void notice(std::string_view text);
    const std::vector<std::string>& notices() const { return notices_; }  // the last 32

private:
    DeviceDef def_;
    Log& log_;
    std::string language_;
    bool network_ = true;
    bool power_save_ = false;
    std::string clipboard_;
    std::vector<std::string> notices_;
};

// The language part of a locale name ("pt_BR.UTF-8" -> "pt", "de-AT" -> "de"); "" when it
// has none ("C", "POSIX", "").
std::string language_from_locale(std::string_view locale);
// The user's preferred language from SDL (then LANGUAGE, LC_ALL, LC_MESSAGES, LANG); "en"
// when none is set.
std::string os_language();

}  // namespace rt
