// make_sounds: writes the application's three sounds as AIFF files (16-bit mono PCM at 22050 Hz), synthesised: the start's rising chime, the error's two low notes, the end of work's bell chord.
//
// Usage: make_sounds <folder>
//
// Writes <folder>/Intro.aif, <folder>/error.aif and <folder>/Finish.aif; exit
// status 1 (and a line on standard error) when one cannot be written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A note: its start and length in seconds, its frequency, its loudness and
// how fast it fades (per second; 0 for a held note with short ramps).
struct Note {
  double start, length, frequency, loudness, fade;
};

std::vector<int16_t> Render(const std::vector<Note>& notes, double length) {
  std::vector<double> mix(static_cast<size_t>(length * kRate), 0.0);
  for (const Note& n : notes) {
    const auto first = static_cast<size_t>(n.start * kRate);
    const auto count = static_cast<size_t>(n.length * kRate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // 5 ms ramps at both ends: no click where a note starts or stops.
      const double ramp = std::min({1.0, t / 0.005, (n.length - t) / 0.005});
      const double envelope = n.fade > 0 ? std::exp(-n.fade * t) : 1.0;
      // The fundamental and a softer octave: a bell-like tone.
      const double tone = std::sin(2 * kPi * n.frequency * t) + 0.3 * std::sin(4 * kPi * n.frequency * t);
      mix[first + i] += n.loudness * ramp * envelope * tone;
    }
  }
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000.0));
  return samples;
}

void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xFF));
}

// The sample rate as the 80-bit extended number of the COMM chunk.
void PutRate(std::string& out, uint32_t rate) {
  int exponent = 31;
  while (!(rate & 0x80000000u)) {
    rate <<= 1;
    --exponent;
  }
  Put16(out, static_cast<uint16_t>(16383 + exponent));
  Put32(out, rate);
  Put32(out, 0);
}

std::string Aiff(const std::vector<int16_t>& samples) {
  std::string comm;
  Put16(comm, 1);  // channels
  Put32(comm, static_cast<uint32_t>(samples.size()));
  Put16(comm, 16);  // bits
  PutRate(comm, kRate);
  std::string ssnd;
  Put32(ssnd, 0);  // offset
  Put32(ssnd, 0);  // block size
  for (int16_t s : samples) Put16(ssnd, static_cast<uint16_t>(s));
  std::string form = "AIFF";
  form += "COMM";
  Put32(form, static_cast<uint32_t>(comm.size()));
  form += comm;
  form += "SSND";
  Put32(form, static_cast<uint32_t>(ssnd.size()));
  form += ssnd;
  std::string file = "FORM";
  Put32(file, static_cast<uint32_t>(form.size()));
  return file + form;
}

bool Write(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && whole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  // C5 E5 G5 C6 rising; two low As; a C major bell chord.
  const struct {
    const char* name;
    std::vector<Note> notes;
    double length;
  } sounds[] = {
      {"Intro.aif",
       {{0.00, 0.40, 523.25, 0.25, 6}, {0.10, 0.40, 659.25, 0.25, 6}, {0.20, 0.40, 783.99, 0.25, 6},
        {0.30, 0.60, 1046.50, 0.25, 5}},
       0.95},
      {"error.aif", {{0.00, 0.14, 220.0, 0.45, 0}, {0.20, 0.22, 174.61, 0.45, 0}}, 0.45},
      {"Finish.aif", {{0.00, 1.20, 523.25, 0.22, 3}, {0.00, 1.20, 659.25, 0.22, 3}, {0.00, 1.20, 783.99, 0.22, 3}},
       1.25},
  };
  for (const auto& s : sounds) {
    const std::string path = folder + "/" + s.name;
    if (!Write(path, Aiff(Render(s.notes, s.length)))) {
      std::fprintf(stderr, "make_sounds: can't write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
