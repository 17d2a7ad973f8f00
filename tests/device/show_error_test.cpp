// The start-up error box: the text as formatted, cut to what its buffer holds,
// under the fixed caption.
#include "device/show_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/test_seam.h"

namespace {

using Lines = std::vector<std::string>;

struct TextCase {
  const char* name;
  size_t length;  // of the formatted text
  size_t shown;   // of the text in the box
};

void PrintTo(const TextCase& text, std::ostream* out) { *out << text.name; }

class ErrorText : public testing::TestWithParam<TextCase> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SeamCaptureMessageBoxes(true);
    SeamClear();
  }
  void TearDown() override { SeamClear(); }
};

TEST_P(ErrorText, IsCutAfter4999Characters) {
  const TextCase& text = GetParam();
  // A varied text, so that a shifted or repeated piece would show.
  std::string formatted;
  for (size_t i = 0; i < text.length; ++i) formatted += static_cast<char>('a' + i % 26);
  ShowError("%s", formatted.c_str());
  EXPECT_EQ(SeamJournal(), Lines{"MessageBox Error !: " + formatted.substr(0, text.shown)});
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ErrorText,
    testing::Values(TextCase{"Empty", 0, 0}, TextCase{"Short", 40, 40},
                    TextCase{"OneBelowTheLimit", 4998, 4998}, TextCase{"AtTheLimit", 4999, 4999},
                    TextCase{"OneOver", 5000, 4999}, TextCase{"FarOver", 12000, 4999}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST_F(ErrorText, FormatsItsArguments) {
  ShowError("Invalid Format for BackBuffer you choose %d", -2147483647 - 1);
  ShowError("Couldnt create window!.\n");
  EXPECT_EQ(SeamJournal(),
            (Lines{"MessageBox Error !: Invalid Format for BackBuffer you choose -2147483648",
                   "MessageBox Error !: Couldnt create window!.\n"}));
}

}  // namespace
