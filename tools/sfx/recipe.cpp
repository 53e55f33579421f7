// recipe.cpp - reads `key = value` recipe text into a Recipe.
//
// Numeric keys come from one table that names the field and its allowed
// range, so adding a knob is one line here and one in recipe.h. Every
// problem is reported with the line it is on.
#include "recipe.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace sfx {
namespace {

// Turns recipe text into a checked Recipe, or into the first error found. parseRecipe cuts the
// text into lines, strips comments and blanks, and hands each key and value to applyKey, which
// looks them up in the two constant tables and stores the result. A message from applyKey travels
// back as a string, and parseRecipe adds the line number. Checks that involve several fields run
// only after the last line, when defaults and settings are both in place.
struct NumericKey {
    std::string_view name;
    double Recipe::*field;
    double lo, hi;
};

// Both limits are allowed values. The seed row has no field pointer because its target is an
// integer, not a double; applyKey handles it apart. Its upper limit is the largest 32-bit unsigned
// value, so the later cast cannot overflow.
constexpr std::array<NumericKey, 28> numericKeys{{
    {"duty", &Recipe::duty, 0.0, 1.0},
    {"duty_sweep", &Recipe::dutySweep, -100.0, 100.0},
    {"attack", &Recipe::attack, 0.0, 5.0},
    {"sustain", &Recipe::sustain, 0.0, 5.0},
    {"punch", &Recipe::punch, 0.0, 4.0},
    {"decay", &Recipe::decay, 0.0, 5.0},
    {"freq", &Recipe::freq, 10.0, 20000.0},
    {"slide", &Recipe::slide, -2000.0, 2000.0},
    {"slide_accel", &Recipe::slideAccel, -20000.0, 20000.0},
    {"min_freq", &Recipe::minFreq, 0.0, 20000.0},
    {"vibrato_depth", &Recipe::vibratoDepth, 0.0, 24.0},
    {"vibrato_speed", &Recipe::vibratoSpeed, 0.0, 200.0},
    {"arp", &Recipe::arp, -48.0, 48.0},
    {"arp_time", &Recipe::arpTime, 0.0, 5.0},
    {"arp2", &Recipe::arp2, -48.0, 48.0},
    {"arp2_time", &Recipe::arp2Time, 0.0, 5.0},
    {"repeat", &Recipe::repeat, 0.0, 5.0},
    {"repeat_step", &Recipe::repeatStep, -48.0, 48.0},
    {"lowpass", &Recipe::lowpass, 0.0, 20000.0},
    {"resonance", &Recipe::resonance, 0.0, 0.95},
    {"lowpass_sweep", &Recipe::lowpassSweep, -50.0, 50.0},
    {"highpass", &Recipe::highpass, 0.0, 20000.0},
    {"highpass_sweep", &Recipe::highpassSweep, -50.0, 50.0},
    {"phaser_delay", &Recipe::phaserDelay, 0.0, 20.0},
    {"phaser_sweep", &Recipe::phaserSweep, -100.0, 100.0},
    {"drive", &Recipe::drive, 0.0, 24.0},
    {"volume", &Recipe::volume, -40.0, 0.0},
    {"seed", nullptr, 0.0, 4294967295.0},
}};

constexpr std::array<std::pair<std::string_view, Wave>, 5> waveNames{{
    {"square", Wave::Square},
    {"saw", Wave::Saw},
    {"sine", Wave::Sine},
    {"triangle", Wave::Triangle},
    {"noise", Wave::Noise},
}};

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Recipe text echoed in a message: quoted, printable, and not too long.
std::string quoted(std::string_view text) {
    constexpr size_t maxShown = 40;
    std::string out = "'";
    // Works byte by byte, so a UTF-8 letter of two bytes shows as two question marks.
    for (char c : text.substr(0, maxShown)) out += (c >= ' ' && c <= '~') ? c : '?';
    return out + (text.size() > maxShown ? "...'" : "'");
}

bool parseNumber(std::string_view text, double& out) {
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up, which rejects '440Hz', and the finite check rejects 'inf'
    // and 'nan', which std::from_chars reads as numbers.
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(out);
}

std::string formatRange(double lo, double hi) {
    const auto fmt = [](double v) {
        // std::to_string gives six decimals: 0.950000 becomes 0.95, and 20000.000000 loses its
        // zeros only as far as the point, which the next step removes, leaving 20000.
        std::string s = std::to_string(v);
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return fmt(lo) + " .. " + fmt(hi);
}

std::string waveList() {
    std::string list;
    for (const auto& [name, wave] : waveNames) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Applies one key; returns an error message, empty on success.
std::string applyKey(Recipe& r, std::string_view key, std::string_view value) {
    if (key == "wave") {
        for (const auto& [name, wave] : waveNames) {
            if (value == name) {
                r.wave = wave;
                return {};
            }
        }
        return "unknown wave " + quoted(value) + " (use " + waveList() + ")";
    }
    for (const NumericKey& k : numericKeys) {
        if (k.name != key) continue;
        double v = 0.0;
        if (!parseNumber(value, v)) return quoted(key) + " needs a number, not " + quoted(value);
        if (v < k.lo || v > k.hi) {
            return quoted(key) + " = " + std::string(value) + " is outside " + formatRange(k.lo, k.hi);
        }
        if (k.field == nullptr) {
            if (v != std::floor(v)) return "'seed' needs a whole number";
            r.seed = static_cast<std::uint32_t>(v);
        } else {
            // The table's member pointer picks the field of this recipe to set.
            r.*k.field = v;
        }
        return {};
    }
    return "unknown key " + quoted(key);
}

}  // namespace

double envelopeLength(const Recipe& r) { return r.attack + r.sustain + r.decay; }

std::optional<Recipe> parseRecipe(const std::string& text, ParseError& error) {
    Recipe recipe;
    std::array<bool, numericKeys.size() + 1> seen{};  // last slot: wave
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        const size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        // The last line may lack a newline; then everything left is consumed, which ends the loop.
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);

        // The comment is cut before trimming, so blanks in front of '#' go too and a line with
        // only a comment counts as empty.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = {lineNumber, "expected 'key = value', got " + quoted(line)};
            return std::nullopt;
        }
        // The split is at the first '=', so 'freq = 4 = 5' yields the value '4 = 5', which
        // parseNumber refuses.
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (key.empty() || value.empty()) {
            error = {lineNumber, "expected 'key = value', got " + quoted(line)};
            return std::nullopt;
        }
        // Must come before the slot search: it turns away unknown keys, so a key missing from the
        // numeric table can only be 'wave' below. A repeated key has already overwritten the field
        // when it is noticed, but the recipe is then discarded.
        if (std::string message = applyKey(recipe, key, value); !message.empty()) {
            error = {lineNumber, message};
            return std::nullopt;
        }
        size_t slot = numericKeys.size();
        for (size_t i = 0; i < numericKeys.size(); ++i) {
            if (numericKeys[i].name == key) slot = i;
        }
        if (seen[slot]) {
            error = {lineNumber, quoted(key) + " is set twice"};
            return std::nullopt;
        }
        seen[slot] = true;
    }
    // The defaults already give 0.3 seconds, so this fails only when a recipe sets the times to
    // zero itself.
    if (envelopeLength(recipe) <= 0.0) {
        error = {0, "the effect has no length: attack + sustain + decay must be above 0"};
        return std::nullopt;
    }
    // Defaults count here too: 'min_freq = 500' alone fails because freq is still 440, while equal
    // values pass. A min_freq of 0 skips the check.
    if (recipe.minFreq > 0.0 && recipe.freq < recipe.minFreq) {
        error = {0, "the effect is silent: 'freq' starts below 'min_freq'"};
        return std::nullopt;
    }
    return recipe;
}

}  // namespace sfx
