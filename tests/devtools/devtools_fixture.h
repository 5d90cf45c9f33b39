// A game for the developer tools: touches and keys scripted, local services over a folder of
// its own (the bundle holding only the debug mode's secrets file, made from the test's own
// sequence and password at the cheapest hash cost), and the log kept.
#pragma once

#include "core/touch_fixture.h"
#include "devtools/debug_secrets.h"
#include "runtime/device/services.h"
#include "support/temp_dir.h"

#include <sodium.h>

namespace devtools_test {

struct DevGame : touch_test::TouchGame {
    testing_support::TempDir dir{"devtools"};
    testing_support::LogLines log;

    explicit DevGame(std::string_view sequence = "1423", std::string_view password = "Open4Dev") {
        log.attach(game.log());
        testing_support::write_bytes(dir / "bundle" / debug_secrets_file,
                                     make_debug_secrets_json(sequence, password, crypto_pwhash_OPSLIMIT_MIN,
                                                             crypto_pwhash_MEMLIMIT_MIN));
        std::filesystem::create_directories(dir / "save");
        rt::ServicesDef s;
        s.paths = {dir / "bundle", dir / "save"};
        s.device.headless = true;
        rt::attach_services(game, s);
    }
    rt::Value& save() { return globals_of(game).gameProgress; }
};

}  // namespace devtools_test
