/*
 * Draws the normal levels into one labelled PNG by running this same tool once per level with its
 * shot command and pasting the pictures into a grid. Arguments and font are checked before the
 * temporary folder is made, so those early returns leave nothing behind. A level that cannot be
 * drawn keeps its label over an empty cell, and the sheet is still written. The result is 2 for
 * bad usage, 1 if something failed and 0 otherwise.
 */
#include "contact_sheet.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "course/course_format.h"
#include "course/level_table.h"
#include "platform/core/resources.h"

namespace course_tool {

namespace fs = std::filesystem;

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA rows, top first

  Image(int width, int height, unsigned char r, unsigned char g, unsigned char b)
      : w(width), h(height), px(size_t(width) * size_t(height) * 4) {
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = 255;
    }
  }
  // Blends a colour in with coverage a (0..255).
  void Blend(int x, int y, unsigned char r, unsigned char g, unsigned char b, int a) {
    // Clipping here lets callers draw past the edges, as a long title in the last column may.
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    // Integer mix of old and new: 34 under white at coverage 128 gives (34 * 127 + 255 * 128) /
    // 255 = 144. Coverage 255 copies the colour exactly, which is how the shots are pasted.
    p[0] = static_cast<unsigned char>((p[0] * (255 - a) + r * a) / 255);
    p[1] = static_cast<unsigned char>((p[1] * (255 - a) + g * a) / 255);
    p[2] = static_cast<unsigned char>((p[2] * (255 - a) + b * a) / 255);
  }
};

// Text drawn with a TrueType font, white on whatever is below.
class Lettering {
 public:
  // stb_truetype keeps a pointer into the font bytes instead of copying them, so data_ must stay
  // unchanged for as long as font_ is used.
  bool Load(const char* file) {
    std::ifstream in(file, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* d = reinterpret_cast<const unsigned char*>(data_.data());
    return !data_.empty() && stbtt_InitFont(&font_, d, stbtt_GetFontOffsetForIndex(d, 0));
  }
  // Returns the width drawn.
  int Draw(Image& img, int x, int baseline, float pixels, const std::string& text) {
    const float scale = stbtt_ScaleForPixelHeight(&font_, pixels);
    float pen = float(x);
    // Unsigned, so that bytes above 127 do not turn into negative code points.
    for (unsigned char ch : text) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font_, ch, &advance, &bearing);
      int gw = 0, gh = 0, ox = 0, oy = 0;
      unsigned char* bmp = stbtt_GetCodepointBitmap(&font_, scale, scale, ch, &gw, &gh, &ox, &oy);
      for (int j = 0; j < gh; ++j)
        for (int i = 0; i < gw; ++i)
          img.Blend(int(pen) + ox + i, baseline + oy + j, 255, 255, 255, bmp[j * gw + i]);
      stbtt_FreeBitmap(bmp, nullptr);
      // The pen stays fractional and is rounded only when drawing, so errors do not add up along
      // the text.
      pen += float(advance) * scale;
    }
    return int(pen) - x;
  }

 private:
  std::string data_;
  stbtt_fontinfo font_{};
};

// Makes one shell word of the text. A quote inside closes the string, adds an escaped quote and
// reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int ContactSheet(const std::string& self, const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: course-tool sheet OUT.png [--columns N] [--cell WxH]\n");
    return 2;
  }
  const std::string out = args[0];
  int columns = 10, cw = 192, ch = 288;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--columns" && i + 1 < args.size()) {
      // atoi gives 0 for text that is not a number. The clamp lifts that to 1, so the divisions by
      // columns below cannot divide by zero.
      columns = std::clamp(std::atoi(args[++i].c_str()), 1, 50);
    } else if (args[i] == "--cell" && i + 1 < args.size()) {
      if (std::sscanf(args[++i].c_str(), "%dx%d", &cw, &ch) != 2 || cw < 64 || ch < 64) {
        std::fprintf(stderr, "--cell needs WIDTHxHEIGHT, at least 64x64\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "unknown argument '%s'\n", args[i].c_str());
      return 2;
    }
  }
  Lettering text;
  const char* fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (!text.Load(fontFile)) {
    std::fprintf(stderr, "cannot read the font %s\n", fontFile);
    return 1;
  }
  std::string pattern = (fs::temp_directory_path() / "course-sheet-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so scratch can be taken from pattern only
  // afterwards.
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "no temporary directory\n");
    return 1;
  }
  const fs::path scratch = pattern;

  const int levels = golf::kNormalLevelCount;
  // Rounds up so a partly filled last row counts: 25 levels in 10 columns give 34 / 10 = 3 rows.
  const int rows = (levels + columns - 1) / columns;
  const int gap = 6, label = 26;
  Image sheet(columns * (cw + gap) + gap, rows * (ch + label + gap) + gap, 34, 52, 40);
  int failures = 0;
  for (int level = 1; level <= levels; ++level) {
    const fs::path shot = scratch / ("level_" + std::to_string(level) + ".png");
    const std::string command = Quote(self) + " shot " + std::to_string(level) + " " +
                                Quote(shot.string()) + " top --size " + std::to_string(cw) + "x" +
                                std::to_string(ch) + " > /dev/null 2>&1";
    int w = 0, h = 0, n = 0;
    unsigned char* px = nullptr;
    // px stays null both when the command fails and when its picture cannot be read, so one check
    // below covers both. The 4 asks for RGBA whatever the file holds.
    if (std::system(command.c_str()) == 0) px = stbi_load(shot.string().c_str(), &w, &h, &n, 4);
    const int col = (level - 1) % columns, row = (level - 1) / columns;
    // With the defaults, level 11 has column 0 and row 1, so x0 = 6 and y0 = 6 + (288 + 26 + 6) =
    // 326. The label strip comes first and the picture starts 26 below it.
    const int x0 = gap + col * (cw + gap), y0 = gap + row * (ch + label + gap);
    if (!px) {
      std::fprintf(stderr, "level %d: could not be drawn\n", level);
      ++failures;
    } else {
      for (int y = 0; y < std::min(h, ch); ++y)
        for (int x = 0; x < std::min(w, cw); ++x) {
          const unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
          sheet.Blend(x0 + x, y0 + label + y, p[0], p[1], p[2], 255);
        }
      stbi_image_free(px);
    }
    std::string title;
    // The title is optional: if the course file cannot be loaded it stays empty and the number is
    // still drawn.
    try {
      title =
          golf::LoadCourseFile(
              (eng::Resources::root() / (golf::NormalLevelPath(level) + ".course.json")).string())
              .title;
    } catch (const std::exception&) {
    }
    const int used = text.Draw(sheet, x0 + 2, y0 + 19, 18.f, std::to_string(level));
    text.Draw(sheet, x0 + 2 + used + 6, y0 + 18, 13.f, title);
  }
  std::error_code ec;
  // The shots are already copied into the sheet, so the folder can go before writing, and a failed
  // write leaves no scratch files.
  fs::remove_all(scratch, ec);
  if (!stbi_write_png(out.c_str(), sheet.w, sheet.h, 4, sheet.px.data(), sheet.w * 4)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d level(s) in %d column(s)%s\n", out.c_str(), levels, columns,
              failures ? ", some could not be drawn" : "");
  return failures ? 1 : 0;
}

}  // namespace course_tool
