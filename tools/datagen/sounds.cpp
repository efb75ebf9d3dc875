// The sound set: every effect, theme sound and voice line the engine's sound table names, a
// second, smaller voicepack, and the theme music, synthesised here and encoded as Ogg Vorbis.
// Effects are short mono clips at a low sample rate so the whole set encodes in well under a
// second per hundred files; the mixer resamples them on load.
#include <vorbis/vorbisenc.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datagen.h"
#include "presentation/sound.h"

namespace {

// Shared by all the generators and by EncodeOgg, so pitches and lengths stay right if it changes.
// Frequencies above half of it, 11025 Hz, cannot be represented and fold back as other tones.
constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

using Samples = std::vector<float>;

// A fixed generator so every run writes the same files.
struct Noise {
    uint32_t State;
    // The shifts in Next turn a zero state into zero again, so the added constant matters: seed 0
    // starts at 12345 instead of sticking. The multiplication wraps modulo 2^32 and spreads
    // neighbouring seeds such as seed and seed + 1 far apart.
    explicit Noise(uint32_t seed) : State(seed * 2654435761u + 12345u) {}
    float Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it on zero,
        // giving -1..1.
        return float(State) / 2147483648.0f - 1.0f;
    }
};

// FNV-1a hash of the name. A file's noise depends on its name alone, so renaming an effect changes
// how its noise sounds. The cast to uint8_t keeps the result the same whether char is signed or
// not.
uint32_t NameSeed(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

Samples Silence(double seconds) {
    return Samples(size_t(seconds * Rate), 0.0f);
}

// Exponential decay from 1 with the given time constant, after a short linear attack.
float Envelope(double t, double attack, double decay) {
    // An attack of 0 never enters this branch, since t starts at 0, so there is no division by
    // zero.
    if (t < attack) return float(t / attack);
    // One time constant after the attack the level is about 0.37. A decay much longer than the
    // clip, such as 10 s for a 0.8 s clip, therefore gives an almost flat level.
    return float(std::exp(-(t - attack) / decay));
}

// Low-passed noise burst: the body of explosions, impacts, splashes and shots.
Samples NoiseBurst(double seconds, double cutoffHz, double attack, double decay, uint32_t seed) {
    Samples s = Silence(seconds);
    Noise n(seed);
    // Coefficient of a one-pole low-pass filter: 900 Hz gives about 0.23, 8000 Hz about 0.90,
    // where the noise passes nearly unchanged. It stays between 0 and 1 for any cutoff from 0 up,
    // so the filter cannot run away.
    const double a = 1.0 - std::exp(-2.0 * Pi * cutoffHz / Rate);
    double y = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        y += a * (double(n.Next()) - y);
        s[i] = float(y) * Envelope(double(i) / Rate, attack, decay);
    }
    return s;
}

// A tone whose pitch glides from f0 to f1; Harmonics > 1 adds overtones (a buzzier sound).
Samples Tone(double seconds, double f0, double f1, double attack, double decay, int harmonics) {
    Samples s = Silence(seconds);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Rate;
        const double f = f0 + (f1 - f0) * (t / seconds);
        // The phase is summed step by step because the pitch moves. Computing sin(2 * Pi * f * t)
        // directly would glide twice as far: from 70 to 35 Hz it would reach 0 Hz at the end.
        phase += 2.0 * Pi * f / Rate;
        double v = 0.0;
        // Overtone h has 1/h of the strength, so the sum can exceed 1; EncodeOgg scales the
        // finished clip back into range.
        for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * h) / h;
        s[i] = float(v) * Envelope(t, attack, decay);
    }
    return s;
}

// Continuous buzz for engines, motors and torches: a sawtooth with a wobble and some noise.
Samples Buzz(double seconds, double f, double wobbleHz, double noise, uint32_t seed) {
    Samples s = Silence(seconds);
    Noise n(seed);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Rate;
        // Phase is counted in cycles here, not radians, and the wobble shifts the pitch by up to 5
        // percent either way.
        phase += (f * (1.0 + 0.05 * std::sin(2.0 * Pi * wobbleHz * t))) / Rate;
        // Keeps the phase in 0..1, so that 2 * phase - 1 below is the sawtooth from -1 to 1.
        phase -= std::floor(phase);
        s[i] = float((2.0 * phase - 1.0) * 0.6 + noise * double(n.Next()));
    }
    return s;
}

// Adds a scaled clip, lengthening the target with silence where needed, so an empty buffer is a
// valid start. Nothing is clipped; only the balance between layers matters until the final
// scaling. The offset must not be negative, and add must not be the target itself, because the
// resize would change its size during the loop.
void Mix(Samples& into, const Samples& add, double gain, double offsetSeconds = 0.0) {
    const size_t off = size_t(offsetSeconds * Rate);
    if (into.size() < off + add.size()) into.resize(off + add.size(), 0.0f);
    for (size_t i = 0; i < add.size(); ++i) into[off + i] += float(gain) * add[i];
}

void Normalise(Samples& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or empty clip is left as it is, which avoids dividing by zero. Other clips are
    // scaled up as well as down.
    if (m > 0.0f)
        for (float& v : s) v *= peak / m;
}

// Voice line: a formant-shaped buzz, one vowel per syllable, with a pitch contour; pitch sets
// the speaker. Exclamations fall, questions and taunts rise.
Samples Voice(std::string_view word, double pitch, bool rising) {
    // Each run of vowels counts as one syllable, with y as a vowel: "Yoohoo" has two.
    int syllables = 0;
    bool inVowel = false;
    for (char c : word) {
        const bool v = std::strchr("aeiouyAEIOUY", c) != nullptr;
        if (v && !inVowel) ++syllables;
        inVowel = v;
    }
    // A word without vowels, such as "Hmm", still gets one syllable, and five is the most a line
    // can have.
    syllables = std::max(1, std::min(syllables, 5));
    const double syl = 0.16;
    Samples s;
    static constexpr std::array<std::array<double, 2>, 5> Formants = {
        {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}}};
    for (int k = 0; k < syllables; ++k) {
        // The vowel comes from the code of character k, not from the actual vowel: in "Yoohoo" 'Y'
        // (89) picks entry 4 and 'o' (111) entry 1. The word must not be empty, as its size is a
        // divisor.
        const auto& fm = Formants[size_t(uint8_t(word[size_t(k) % word.size()])) % Formants.size()];
        Samples part = Silence(syl);
        double phase = 0.0;
        for (size_t i = 0; i < part.size(); ++i) {
            const double t = double(i) / Rate;
            // Runs from 0 to 1 over the whole line rather than per syllable, so the pitch contour
            // spans the word. At pitch 180 a rising line goes from 162 to 225 Hz, a falling one
            // from 216 to 144 Hz.
            const double progress = (k + t / syl) / syllables;
            const double f = pitch * (rising ? 0.9 + 0.35 * progress : 1.2 - 0.4 * progress);
            phase += 2.0 * Pi * f / Rate;
            double v = 0.0;
            // Harmonics weighted by their distance to the two formants.
            for (int h = 1; h <= 24; ++h) {
                const double hf = f * h;
                const double w =
                    std::exp(-std::pow((hf - fm[0]) / 180.0, 2)) + 0.6 * std::exp(-std::pow((hf - fm[1]) / 250.0, 2));
                v += w * std::sin(phase * h);
            }
            // A half sine that is zero at both ends, so syllables join without clicks.
            const double env = std::sin(Pi * std::min(1.0, t / syl));
            part[i] = float(v * env);
        }
        // Syllables start 0.144 s apart but last 0.16 s, so neighbours overlap slightly; five of
        // them take 0.736 s.
        Mix(s, part, 1.0, k * syl * 0.9);
    }
    // How strong the sum gets depends on how close the harmonics fall to the formants. Levelling
    // here lets VoiceLine mix several voices with predictable gains.
    Normalise(s, 0.8f);
    return s;
}

double NoteHz(int semitonesFromA4) {
    // Equal temperament: 0 is 440 Hz, 12 is 880 Hz and -9 is about 261.6 Hz.
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

Samples Piano(int semitonesFromA4) {
    const double f = NoteHz(semitonesFromA4);
    Samples s = Tone(1.2, f, f, 0.005, 0.35, 6);
    // The octave layer decays faster than the main tone, so the note loses its brightness first.
    Mix(s, Tone(1.2, 2 * f, 2 * f, 0.005, 0.2, 1), 0.3);
    return s;
}

Samples Explosion(double seconds, uint32_t seed) {
    // Decay times follow the length, so the body is down to about 2 percent at the end whatever
    // the duration. The crack uses seed + 1 to avoid repeating the body's noise.
    Samples s = NoiseBurst(seconds, 900.0, 0.005, seconds / 4, seed);
    Mix(s, Tone(seconds, 70.0, 35.0, 0.003, seconds / 3, 2), 0.8);
    Mix(s, NoiseBurst(0.08, 5000.0, 0.001, 0.02, seed + 1), 0.5);
    return s;
}

Samples Impact(double cutoff, double thumpHz, uint32_t seed) {
    Samples s = NoiseBurst(0.18, cutoff, 0.001, 0.03, seed);
    Mix(s, Tone(0.18, thumpHz, thumpHz * 0.7, 0.001, 0.04, 1), 0.8);
    return s;
}

Samples Shot(double seconds, uint32_t seed) {
    Samples s = NoiseBurst(seconds, 6000.0, 0.0005, seconds / 6, seed);
    // The dull layer decays half as fast as the bright one, leaving a low tail after the crack.
    Mix(s, NoiseBurst(seconds, 400.0, 0.001, seconds / 3, seed + 7), 0.7);
    return s;
}

Samples Beep(double hz, double seconds) {
    return Tone(seconds, hz, hz, 0.003, seconds, 2);
}

Samples Click() {
    // The seed is fixed, so all clicks have identical samples, whichever file they are for.
    return NoiseBurst(0.03, 8000.0, 0.0005, 0.005, 99);
}

Samples Splash(uint32_t seed) {
    // Four short rising chirps follow the noise at 0.1, 0.18, 0.26 and 0.34 s, each starting 250
    // Hz above the one before.
    Samples s = NoiseBurst(0.6, 2500.0, 0.01, 0.15, seed);
    for (int k = 0; k < 4; ++k)
        Mix(s, Tone(0.08, 900.0 + 250 * k, 1800.0 + 200 * k, 0.002, 0.03, 1), 0.25, 0.1 + 0.08 * k);
    return s;
}

Samples Droplet(double hz) {
    return Tone(0.12, hz, hz * 2.2, 0.001, 0.04, 1);
}

Samples Whoosh(double seconds, double from, double to, uint32_t seed) {
    Samples s = Silence(seconds);
    Noise n(seed);
    double y = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Rate;
        const double cutoff = from + (to - from) * t / seconds;
        // Recomputed for each sample because the cutoff moves; y carries over, so the sweep is
        // smooth.
        const double a = 1.0 - std::exp(-2.0 * Pi * cutoff / Rate);
        y += a * (double(n.Next()) - y);
        s[i] = float(y * std::sin(Pi * t / seconds));
    }
    return s;
}

// The sound of each effect file, chosen by what it names.
Samples Effect(const std::string& file) {
    // The tests below run in order and the first match wins, so exact names must stay ahead of the
    // substring tests that would also catch them: "portalshot.ogg" before "portal",
    // "rubberduck_water.ogg" before "rubberduck", "hell_growl.ogg" before "hell_".
    const uint32_t seed = NameSeed(file);
    auto is = [&](const char* n) { return file == n; };
    auto has = [&](const char* part) { return file.find(part) != std::string::npos; };
    if (file.size() == 6 && file[0] >= '1' && file[0] <= '9') {
        static constexpr std::array<int, 9> Notes = {-9, -7, -5, -4, -2, 0, 2, 3, 5};  // C4 to D5
        // The leading digit selects the note: '6' gives index 5, which is 0 semitones, or 440 Hz.
        return Piano(Notes[size_t(file[0] - '1')]);
    }
    if (is("explosion.ogg")) return Explosion(1.2, seed);
    if (is("melonimpact.ogg") || is("hell_growl.ogg")) return Explosion(0.9, seed);
    if (is("mortar.ogg") || is("molotov.ogg")) return Explosion(0.6, seed);
    if (has("impact") || is("bump.ogg") || is("hammer.ogg") || is("baseballbat.ogg") || is("egg.ogg"))
        return Impact(has("frozen") || has("knife") ? 4000.0 : 1200.0, has("grave") ? 90.0 : 150.0, seed);
    if (is("gun.ogg") || is("shotgunfire.ogg") || is("minigun.ogg") || is("sinegun.ogg")) return Shot(0.35, seed);
    if (has("reload")) {
        Samples s = Click();
        Mix(s, Click(), 0.8, 0.18);
        return s;
    }
    if (is("minetick.ogg") || is("shutterclick.ogg") || is("placed.ogg")) return Click();
    // Index 9 is the character right after a leading "countdown", so the name must start with that
    // word and a digit: '1' gives 660 Hz, '2' 770 Hz.
    if (has("countdown")) return Beep(660.0 + 110.0 * (file[9] - '1'), 0.25);
    if (is("denied.ogg")) return Beep(180.0, 0.35);
    if (is("switchhog.ogg") || is("extratime.ogg") || is("invulnerable.ogg") || is("lowgravity.ogg") ||
        is("homerun.ogg") || is("suddendeath.ogg")) {
        Samples s = Beep(523.0, 0.15);
        Mix(s, Beep(659.0, 0.15), 1.0, 0.12);
        Mix(s, Beep(784.0, 0.25), 1.0, 0.24);
        if (is("suddendeath.ogg")) Mix(s, Explosion(0.6, seed), 0.5, 0.3);
        return s;
    }
    if (is("bee.ogg") || is("beewater.ogg")) return Buzz(0.8, 220.0, 9.0, 0.05, seed);
    if (is("rcplane.ogg") || is("plane.ogg") || is("ufo.ogg") || is("jetpackboost.ogg"))
        return Buzz(1.0, is("plane.ogg") ? 70.0 : 140.0, 3.0, 0.2, seed);
    if (is("drillgun.ogg") || is("pickhammer.ogg")) {
        Samples s = Buzz(0.8, 45.0, 12.0, 0.3, seed);
        // Blocks of 1102 samples, about 50 ms, alternate between 0.3 and full level, which makes
        // roughly ten strokes a second.
        for (size_t i = 0; i < s.size(); ++i) s[i] *= (i / (Rate / 20)) % 2 ? 1.0f : 0.3f;
        return s;
    }
    if (is("blowtorch.ogg") || is("flamethrower.ogg") || is("landgun.ogg") || is("steam.ogg"))
        return NoiseBurst(0.8, 1500.0, 0.05, 10.0, seed);
    if (has("ice_beam") || is("hog_freeze.ogg")) return Tone(0.7, 2400.0, 1800.0, 0.02, 0.5, 3);
    if (is("throwpowerup.ogg")) return Tone(1.0, 200.0, 900.0, 0.05, 5.0, 3);
    if (is("throwrelease.ogg") || is("ropeshot.ogg") || is("whipcrack.ogg") || is("portalshot.ogg"))
        return Whoosh(0.3, 6000.0, 800.0, seed);
    if (is("ropeattach.ogg") || is("roperelease.ogg")) return Impact(3000.0, 300.0, seed);
    if (is("splash.ogg") || is("planewater.ogg") || is("rubberduck_water.ogg")) return Splash(seed);
    if (is("Droplet1.ogg")) return Droplet(700.0);
    if (is("Droplet2.ogg")) return Droplet(900.0);
    if (is("Droplet3.ogg")) return Droplet(1200.0);
    if (is("skip.ogg")) return Droplet(1500.0);
    if (is("warp.ogg") || is("TARDIS.ogg") || has("portal")) return Tone(0.9, 300.0, 1500.0, 0.05, 0.6, 4);
    if (is("parachute.ogg")) return Whoosh(0.8, 400.0, 1200.0, seed);
    if (is("Whistle.ogg")) return Tone(1.0, 2200.0, 900.0, 0.02, 5.0, 1);
    if (is("lasersight.ogg")) return Tone(0.4, 1500.0, 1500.0, 0.01, 0.3, 2);
    if (is("ride_of_the_valkyries.ogg") || is("hogchant3.ogg") || is("Hellish.ogg") || is("cake2.ogg") ||
        is("Yoohoo.ogg")) {
        Samples s;
        const std::array<int, 6> tune = {-5, 0, 3, 7, 3, 7};
        for (size_t k = 0; k < tune.size(); ++k)
            Mix(s, Tone(0.3, NoteHz(tune[k]), NoteHz(tune[k]), 0.01, 0.2, 4), 0.6, 0.2 * double(k));
        return s;
    }
    if (is("BirdyLay.ogg")) return Tone(0.25, 1800.0, 2600.0, 0.01, 0.1, 1);
    if (is("Kiss.ogg")) return NoiseBurst(0.12, 3000.0, 0.01, 0.03, seed);
    if (has("rubberduck")) return Tone(0.3, 900.0, 600.0, 0.01, 0.15, 5);
    // The whole file name is spoken, so the "ogg" of the extension counts as a syllable too, up to
    // the limit of five.
    if (has("hell_")) return Voice(file, 90.0, false);
    if (has("firepunch")) return Impact(2500.0, 200.0, seed);
    if (is("steps.ogg")) {
        Samples s = Impact(800.0, 120.0, seed);
        Mix(s, Impact(800.0, 110.0, seed + 1), 0.8, 0.25);
        return s;
    }
    // Index 6 is the character after a leading "custom": '0' gives 330 Hz and each further digit
    // adds 55 Hz.
    if (has("custom")) return Beep(330.0 + 55.0 * (file[6] - '0'), 0.3);
    // Anything else: a short soft chime.
    return Beep(880.0, 0.3);
}

Samples Music(const std::array<int, 8>& melody, int bassRoot, double beat, bool tense) {
    Samples s;
    for (int bar = 0; bar < 2; ++bar)
        for (size_t k = 0; k < melody.size(); ++k) {
            // The eight-note melody is played twice, which makes 16 beats.
            const double t = (bar * 8.0 + double(k)) * beat;
            Mix(s, Tone(beat * 1.5, NoteHz(melody[k]), NoteHz(melody[k]), 0.01, beat * 0.6, 4), 0.35, t);
            if (k % 2 == 0) {
                // The bass sounds on every second note, two octaves down, alternating between the
                // root and the fifth 7 semitones above it. A root of 0 gives 110 Hz and about 165
                // Hz.
                const double b = NoteHz(bassRoot + (k % 4 == 0 ? 0 : 7) - 24);
                Mix(s, Tone(beat * 2.0, b, b, 0.02, beat, 3), 0.4, t);
            }
            if (tense) Mix(s, NoiseBurst(0.08, 5000.0, 0.001, 0.02, uint32_t(k + 31 * bar)), 0.15, t);
        }
    // The last notes ring past the sixteenth beat. Cutting them there keeps the length at 16
    // beats, about 4.8 s at a beat of 0.3, so a repeat would fall on the beat.
    s.resize(size_t(16.0 * beat * Rate), 0.0f);
    return s;
}

std::vector<uint8_t> EncodeOgg(const Samples& input, uint32_t serial) {
    Samples s = input;
    // Works on a copy, since scaling changes the samples. Each file ends up with the same peak, so
    // gains used earlier affect only the balance within a clip. The margin below 1 leaves room for
    // overshoot from lossy coding.
    Normalise(s, 0.85f);
    vorbis_info vi;
    vorbis_info_init(&vi);
    // One channel at the clip rate; the last argument is the variable bit rate quality, where 1.0
    // is the highest.
    vorbis_encode_init_vbr(&vi, 1, Rate, 0.1f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial is passed as an int, and masking it to 31 bits keeps it from turning negative.
    ogg_stream_init(&os, int(serial & 0x7FFFFFFF));
    std::vector<uint8_t> out;
    ogg_page og;
    auto append = [&](const ogg_page& page) {
        // A page only points into the stream's own buffers, which later calls reuse, so its bytes
        // are copied out at once.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // Vorbis requires these three headers first and in this order. The flush after them closes the
    // page, so that audio data begins on a new one.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) append(og);

    const size_t chunk = 1024;
    // The <= lets an empty clip in once, to signal the end of the stream. Other clips leave
    // through the break at their last chunk: 2048 samples end after the chunk at 1024, without an
    // extra empty round.
    for (size_t pos = 0; pos <= s.size(); pos += chunk) {
        const size_t n = std::min(chunk, s.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buffer[0], s.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
        }
        // Each block goes through analysis and the bitrate manager before it yields packets. The
        // encoder holds samples back until a block is complete, so a chunk may yield none.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) append(og);
            }
        }
        if (n == 0) break;
        if (pos + n == s.size()) {
            // Writing 0 samples marks the end. The drain must then run again, because the encoder
            // still holds the clip's tail and only now can mark the last packet as final.
            vorbis_analysis_wrote(&vd, 0);
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                ogg_packet op;
                while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                    ogg_stream_packetin(&os, &op);
                    while (ogg_stream_pageout(&os, &og) != 0) append(og);
                }
            }
            break;
        }
    }
    while (ogg_stream_flush(&os, &og) != 0) append(og);
    // The block and analysis state refer to vi, so it has to be cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

void WriteOgg(const std::filesystem::path& root, const std::string& rel, const Samples& s) {
    // The serial comes from the path, so the same line in two voicepacks gets different serials,
    // yet repeated runs give the same bytes.
    datagen::WriteBinaryFile(root, rel, EncodeOgg(s, NameSeed(rel)));
}

bool Rising(std::string_view file) {
    // Matches only the start of the name, case-sensitively, so numbered variants of a line follow
    // the same contour.
    for (const char* w : {"Hello", "Yoohoo", "Whatthe", "Hmm", "Comeonthen", "Watchthis", "Incoming", "Coward"})
        if (file.substr(0, std::strlen(w)) == w) return true;
    return false;
}

Samples VoiceLine(const std::string& file, double pitch) {
    // Cuts at the first dot; a name without one is used whole.
    const std::string word = file.substr(0, file.find('.'));
    // For names ending in a digit, each step raises the pitch by 0.05 of the speaker's: "Ow1" at
    // 180 is spoken at 207 Hz.
    if (word.rfind("Ow", 0) == 0 || word.rfind("Ooff", 0) == 0 || word == "Ouch")
        return Voice("ow", pitch * (1.1 + 0.05 * (word.back() - '0')), false);
    if (word.rfind("Jump", 0) == 0) return Voice("hup", pitch * 1.3, true);
    if (word == "Laugh") {
        Samples s;
        // Four falling syllables, from 1.4 down to 1.16 times the pitch, 0.15 s apart.
        for (int k = 0; k < 4; ++k) Mix(s, Voice("ha", pitch * (1.4 - 0.08 * k), false), 0.8, 0.15 * k);
        return s;
    }
    if (word == "PoisonCough") {
        // Pure noise, so the speaker's pitch has no effect; the different seeds keep the two
        // coughs from being identical.
        Samples s = NoiseBurst(0.2, 1500.0, 0.005, 0.05, 3);
        Mix(s, NoiseBurst(0.2, 1500.0, 0.005, 0.05, 4), 1.0, 0.25);
        return s;
    }
    return Voice(word, pitch, Rising(file));
}

// The lines the deeper pack leaves to a stand-in line of its own (the first of each group).
bool GruffUsesStandIn(TSound s) {
    switch (s) {
        case sndOw2:
        case sndOw3:
        case sndOw4:
        case sndOuch:
        case sndOoff2:
        case sndOoff3:
        case sndFirePunch2:
        case sndFirePunch3:
        case sndFirePunch4:
        case sndFirePunch5:
        case sndFirePunch6:
        case sndDrat:
        case sndBugger:
        case sndHmm:
        case sndPoisonCough:
            return true;
        default:
            return false;
    }
}

}  // namespace

ZB_DATA_PART(sounds) {
    // Starts at 1, so entry 0 of the table gets no file. The index is both the table row and the
    // TSound value, so the two must stay in step.
    for (int i = 1; i < sndCount; ++i) {
        const TSoundFile& row = SoundFiles[size_t(i)];
        const std::string file = row.FileName;
        // Voice lines need one file per pack and are left to the second loop.
        if (row.Path == dpVoices) continue;
        WriteOgg(root, "Sounds/" + file, Effect(file));
    }
    // The default voicepack speaks every line. The second pack is a deeper voice: a pack speaks
    // only with its own voice, so it carries every line except a few whose stand-in line it has
    // (the engine plays the stand-in for them).
    for (int i = 1; i < sndCount; ++i) {
        const TSoundFile& row = SoundFiles[size_t(i)];
        if (row.Path != dpVoices) continue;
        const std::string file = row.FileName;
        WriteOgg(root, "Sounds/voices/Default/" + file, VoiceLine(file, 180.0));
        if (!GruffUsesStandIn(TSound(i))) WriteOgg(root, "Sounds/voices/Gruff/" + file, VoiceLine(file, 105.0));
    }

    // Length follows the beat: the snow track at 0.39 s lasts about 6.2 s, and the last track at
    // 0.21 s about 3.4 s.
    const double beat = 0.3;
    WriteOgg(root, "Music/nature.ogg", Music({0, 4, 7, 12, 7, 4, 2, 5}, 0, beat, false));
    WriteOgg(root, "Music/desert.ogg", Music({-3, 0, 1, 4, 1, 0, -2, 1}, -3, beat, false));
    WriteOgg(root, "Music/snow.ogg", Music({7, 12, 11, 7, 4, 7, 9, 2}, 7, beat * 1.3, false));
    WriteOgg(root, "Music/sdmusic.ogg", Music({0, 1, 0, 6, 0, 1, 3, 6}, 0, beat * 0.7, true));
}
