// Animation curve files: loading and every channel evaluated in and beyond 0..1.
#include "fuzz_support.h"
#include "runtime/anim/curve.h"
#include "runtime/data/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rt::JsonResult r = rt::json_read(fuzz::text(data, size));
    // Text that is not JSON stops here, so the loader below sees only parsed values, of whatever
    // shape.
    if (!r) return 0;
    rt::CurveLibrary lib(fuzz::quiet_log());
    lib.load_value(*r.value, "curves/fuzz.json");
    for (int i = 0; i < lib.count(); ++i) {
        const rt::AnimCurve* c = lib.get(i);
        // An index below count may still have no curve, so the pointer is tested before its
        // channels are read.
        if (!c) continue;
        for (int ch = 0; ch < c->channel_count(); ++ch)
            for (double pos : {-1.0, 0.0, 0.25, 0.5, 0.999, 1.0, 8.0}) (void)c->evaluate(ch, pos);
    }
    return 0;
}
