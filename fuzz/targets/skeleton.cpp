// Skeleton files: parsing, then every animation posed at a few frames.
#include "fuzz_support.h"
#include "runtime/anim/skeleton_data.h"
#include "runtime/anim/skeleton_pose.h"
#include "runtime/data/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rt::JsonResult r = rt::json_read(fuzz::text(data, size));
    if (!r) return 0;
    std::string error;
    std::vector<std::string> warnings;
    const std::optional<rt::SkeletonData> sk = rt::skeleton_from_value(*r.value, error, warnings);
    if (!sk) return 0;
    rt::SkeletonPose pose;
    rt::SkinPair skin{sk->skin("default"), nullptr};
    // With 10 frames this poses 0, 1.5, 9 and 30, the last far past the end; with 0 frames the
    // subtraction gives -1.
    for (const rt::SkelAnimation& anim : sk->animations)
        for (double frame : {0.0, 1.5, anim.frames - 1, anim.frames * 3}) {
            // One pose object serves all frames, so it is reset before each apply; the bounds need
            // the world transforms computed first.
            pose.reset(*sk);
            pose.apply(*sk, anim, frame);
            pose.compute_world(rt::Affine::trs(10, 20, 30, 0.5, 2), *sk);
            (void)rt::pose_bounds(*sk, pose, skin);
        }
    return 0;
}
