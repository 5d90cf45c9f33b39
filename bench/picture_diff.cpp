// Compares pictures drawn before and after a change: for each pair, the largest difference of
// a colour channel, the mean difference and the pixels that differ by more than the tolerance.
// Exit 1 when a pair differs in size or by more than the tolerance anywhere.
//   build/bench/bench_picture_diff [--tolerance N] BEFORE.png AFTER.png [BEFORE.png AFTER.png]...
#include "runtime/gfx/image.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    int tolerance = 2;  // rounding: the same arithmetic in another order
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--tolerance") {
        tolerance = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fprintf(stderr, "usage: %s [--tolerance N] BEFORE.png AFTER.png...\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        rt::Image a, b;
        std::string err = rt::load_png(argv[i], a);
        if (err.empty()) err = rt::load_png(argv[i + 1], b);
        if (!err.empty() || a.width != b.width || a.height != b.height) {
            std::printf("DIFFERENT %s: %s\n", argv[i + 1], err.empty() ? "another size" : err.c_str());
            status = 1;
            continue;
        }
        int worst = 0;
        long over = 0;
        double sum = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const std::uint8_t *p = a.at(x, y), *q = b.at(x, y);
                int d = 0;
                for (int c = 0; c < 4; ++c) {
                    const int e = std::abs(int(p[c]) - int(q[c]));
                    d = e > d ? e : d;
                    sum += e;
                }
                worst = d > worst ? d : worst;
                over += d > tolerance;
            }
        const bool same = over == 0;
        status |= same ? 0 : 1;
        std::printf("%-9s %s: largest channel difference %d, mean %.4f, %ld of %d pixels over %d\n",
                    same ? "SAME" : "DIFFERENT", argv[i + 1], worst, sum / (4.0 * a.width * a.height), over,
                    a.width * a.height, tolerance);
    }
    return status;
}
