/*
 * Encodes interleaved float samples as a variable-bitrate Ogg Vorbis file. Samples are split by
 * channel into the encoder's own buffer, come back as blocks, become packets and leave as pages
 * that are appended to a temporary file. The target path is touched only by the final rename, once
 * all pages are written, so a failed write leaves an earlier file there as it was.
 */
#include "ogg.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace synth {

bool write_ogg(const std::string& path, const std::vector<float>& samples, int channels, int rate,
               float quality, std::string& error) {
    const std::string tmp = path + ".tmp";
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(tmp.c_str(), "wb"), &std::fclose);
    if (!f) {
        error = path + ": cannot write";
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        error = "the encoder refused its settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // fixed serial: the same recipe always gives the same file

    // Once a write fails this stays false and later pages are skipped, but the encoder still runs
    // to its end so that one cleanup path serves both outcomes.
    bool ok = true;
    auto put_page = [&](const ogg_page& og) {
        ok = ok && std::fwrite(og.header, 1, og.header_len, f.get()) == size_t(og.header_len) &&
             std::fwrite(og.body, 1, og.body_len, f.get()) == size_t(og.body_len);
    };
    {
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        // Flush, not pageout: Vorbis requires the first audio packet to start on a fresh page
        // after the headers.
        ogg_page og;
        while (ogg_stream_flush(&os, &og)) put_page(og);
    }
    const std::size_t frames = samples.size() / channels;
    const std::size_t chunk = 4096;
    // Runs one round more than there is data: 10000 frames go in as 4096, 4096, 1808 and then 0,
    // which makes the encoder release what it still holds.
    for (std::size_t pos = 0;; pos += chunk) {
        const std::size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = samples[(pos + i) * channels + c];
        }
        vorbis_analysis_wrote(&vd, int(n));  // 0 marks the end of the stream
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ogg_page og;
                while (ogg_stream_pageout(&os, &og)) put_page(og);
            }
        }
        if (n == 0) break;
    }
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put_page(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Buffered bytes may fail only here, so flush before judging the result, and close before
    // renaming, since some platforms refuse to rename an open file.
    if (std::fflush(f.get()) != 0) ok = false;
    f.reset();
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace synth
