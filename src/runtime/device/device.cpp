/*
 * Answers questions about the host and passes clipboard, screen-saver and message requests to SDL.
 * The language is settled once, in the constructor: the configured code first, then SDL's locale
 * list, then environment variables, then English. Calls that need SDL's video subsystem check that
 * it is running, and the clipboard and message box also respect the headless flag.
 */
#include "runtime/device/device.h"

#include "runtime/kernel/log.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace rt {

const char* os_type_name(OsType os) {
    switch (os) {
        case OsType::other: return "other";
        case OsType::android: return "android";
        case OsType::ios: return "ios";
    }
    return "other";
}

std::string language_from_locale(std::string_view locale) {
    std::string out;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Letters are taken up to the first other character, so "pt_BR" gives "pt". A three-letter
    // code is cut to two: "eng" gives "en".
    if (out.size() < 2 || out.size() > 3 || out == "c" || out == "posix") return "";
    return out.substr(0, 2);
}

std::string os_language() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code;
        // SDL ends the list with an entry whose language is null; the first usable code wins.
        for (SDL_Locale* l = locales; l->language && code.empty(); ++l) code = language_from_locale(l->language);
        // One SDL_free releases the whole list, so the code is copied out before it.
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var)) {
            std::string code = language_from_locale(v);
            if (!code.empty()) return code;
        }
    }
    return "en";
}

// def_ is declared before network_, so it is already filled when network_ reads it; the parameter
// has been moved from by then.
Device::Device(DeviceDef def, Log& log) : def_(std::move(def)), log_(log), network_(def_.network_reachable) {
    if (!def_.language.empty()) {
        language_ = language_from_locale(def_.language);
        if (language_.empty())
            log_.warning("--lang " + def_.language + " is not a language code; using the OS language");
    }
    if (language_.empty()) language_ = os_language();
}

void Device::set_power_save(bool allowed) {
    // The flag starts as false, so a first call with false changes nothing.
    if (allowed == power_save_) return;
    power_save_ = allowed;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (allowed) SDL_EnableScreenSaver();
        else SDL_DisableScreenSaver();
    }
}

std::string Device::clipboard_text() const {
    if (!def_.headless && SDL_WasInit(SDL_INIT_VIDEO)) {
        std::string out;
        if (char* t = SDL_GetClipboardText()) {
            out = t;
            SDL_free(t);
        }
        return out;
    }
    return clipboard_;
}

void Device::set_clipboard_text(std::string_view text) {
    // The private copy is kept in window mode too, and gives SDL the null-terminated string it
    // needs.
    clipboard_.assign(text);
    if (!def_.headless && SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(clipboard_.c_str()) != 0)
        log_.warning(std::string("clipboard: ") + SDL_GetError());
}

void Device::message_box(std::string_view title, std::string_view text) {
    log_.info("message box: " + std::string(title) + ": " + std::string(text));
    if (def_.headless || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    // A string_view need not end in a null character, so SDL gets copies.
    const std::string t(title), m(text);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) != 0)
        log_.warning(std::string("message box not shown: ") + SDL_GetError());
}

void Device::notice(std::string_view text) {
    log_.info("notice: " + std::string(text));
    // Drops the oldest notice before adding, so the list stays at 32 at the most.
    if (notices_.size() >= 32) notices_.erase(notices_.begin());
    notices_.emplace_back(text);
}

}  // namespace rt
