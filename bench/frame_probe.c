// Preloaded into a game by peer_race.sh: after WARMUP buffer swaps it times the next FRAMES
// swaps and the process's CPU time over them, writes what it saw to OUT and ends the process.
// It wraps the SDL calls that end a frame (SDL 2's and SDL 1.2's); nothing else is touched.
// With FRAME_PROBE_T0 (the realtime clock in nanoseconds just before exec; peer_startup.sh)
// it writes instead the time of each of the first FRAMES swaps since then, one a line.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static long warmup = -1, frames, swaps;
static double* stamps;
static struct rusage start;
static const char* out;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double cpu_s(const struct rusage* r) {
    return r->ru_utime.tv_sec + r->ru_stime.tv_sec + (r->ru_utime.tv_usec + r->ru_stime.tv_usec) / 1e6;
}

static void finish(void) {
    struct rusage end;
    getrusage(RUSAGE_SELF, &end);
    FILE* f = fopen(out, "w");
    if (f) {
        fprintf(f, "frames %ld\ncpu_s %.6f\nmaxrss_kib %ld\nintervals_ms", frames, cpu_s(&end) - cpu_s(&start),
                end.ru_maxrss);
        for (long i = 1; i <= frames; ++i) fprintf(f, " %.4f", stamps[i] - stamps[i - 1]);
        fprintf(f, "\n");
        fclose(f);
    }
    _exit(0);  // the game's own shutdown is not what is measured
}

static double real_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void startup_swap(const char* t0) {
    static long n;
    static FILE* f;
    if (!f) {
        frames = atol(getenv("FRAME_PROBE_FRAMES") ? getenv("FRAME_PROBE_FRAMES") : "300");
        f = fopen(getenv("FRAME_PROBE_OUT") ? getenv("FRAME_PROBE_OUT") : "frame_probe.txt", "w");
        if (!f) _exit(3);
    }
    fprintf(f, "%.3f\n", real_ms() - atof(t0) / 1e6);
    if (++n == frames) {
        fclose(f);
        _exit(0);
    }
}

static void frame_done(void) {
    const char* t0 = getenv("FRAME_PROBE_T0");
    if (t0) {
        startup_swap(t0);
        return;
    }
    if (warmup < 0) {
        warmup = atol(getenv("FRAME_PROBE_WARMUP") ? getenv("FRAME_PROBE_WARMUP") : "100");
        frames = atol(getenv("FRAME_PROBE_FRAMES") ? getenv("FRAME_PROBE_FRAMES") : "1500");
        out = getenv("FRAME_PROBE_OUT") ? getenv("FRAME_PROBE_OUT") : "frame_probe.txt";
        stamps = calloc((size_t)frames + 1, sizeof *stamps);
        if (!stamps || frames <= 0) _exit(3);
    }
    ++swaps;
    if (swaps < warmup) return;
    if (swaps == warmup) {
        getrusage(RUSAGE_SELF, &start);
        stamps[0] = now_ms();
        return;
    }
    stamps[swaps - warmup] = now_ms();
    if (swaps - warmup == frames) finish();
}

static int inside;  // one library's swap may call the other's

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    const int outer = !inside++;
    real(window);
    --inside;
    if (outer) frame_done();
}

void SDL_GL_SwapBuffers(void) {
    static void (*real)(void);
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    const int outer = !inside++;
    real();
    --inside;
    if (outer) frame_done();
}
