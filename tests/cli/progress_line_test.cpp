// The progress line: its text, and redrawn at most ten times a second
// however often the engine reports, on a clock the test turns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "progress_line.h"

namespace {

struct Screen {
    std::int64_t now = 0;
    std::vector<std::string> drawn;

    ProgressLine Line(std::int64_t totalBytes)
    {
        return ProgressLine(
            totalBytes, [this] { return now; }, [this](const std::string& bytes) { drawn.push_back(bytes); });
    }
};

TEST(ProgressLine, Text)
{
    EXPECT_EQ(ProgressLine::Format("Corte 2", 0.5, 12.34e6, 65),
              "Corte 2   [############............]  50%  12.3 MB/s  quedan 1:05");
    EXPECT_EQ(ProgressLine::Format("Parte 12", 1.0, 250e6, 0),
              "Parte 12  [########################] 100%  250.0 MB/s  quedan 0:00");
    EXPECT_EQ(ProgressLine::Format("", 0.0, 0, -1), "          [........................]   0%  -- MB/s  quedan --:--");
    EXPECT_EQ(ProgressLine::Format("Corte 1", 0.999, 1e6, 3605),
              "Corte 1   [#######################.]  99%  1.0 MB/s  quedan 1:00:05");
}

TEST(ProgressLine, RedrawnAtMostTenTimesASecond)
{
    Screen screen;
    ProgressLine line = screen.Line(100000000);
    // Before the first step there is nothing to show.
    line.Update("", 0, 0);
    EXPECT_TRUE(screen.drawn.empty());
    // A thousand blocks within the first tenth of a second: one drawing.
    for (int block = 0; block < 1000; ++block) {
        screen.now = block / 10;
        line.Update("Corte 1", block, 1000000);
    }
    ASSERT_EQ(screen.drawn.size(), 1u);
    EXPECT_EQ(screen.drawn[0].rfind("\rCorte 1   [", 0), 0u);

    screen.now = 100;
    line.Update("Corte 1", 1000, 1000000);
    EXPECT_EQ(screen.drawn.size(), 2u);
    screen.now = 199;
    line.Update("Corte 1", 1001, 1000000);
    EXPECT_EQ(screen.drawn.size(), 2u);
    screen.now = 200;
    line.Update("Corte 2", 500000, 1000000);
    ASSERT_EQ(screen.drawn.size(), 3u);
    // Half of 100 MB in 0.2 s: 250 MB/s, and as long again to go.
    EXPECT_EQ(screen.drawn[2], "\rCorte 2   [############............]  50%  250.0 MB/s  quedan 0:00");
}

TEST(ProgressLine, PositionsOfTheBar)
{
    const struct {
        std::int64_t position, max;
        const char* percent;
    } rows[] = {
        {0, 100, "   0%"}, {1, 3, "  33%"}, {100, 100, " 100%"}, {7, 0, "   0%"}, {2147483647, 2147483647, " 100%"}};
    for (const auto& row : rows) {
        Screen screen;
        ProgressLine line = screen.Line(1000);
        line.Update("Parte 1", row.position, row.max);
        ASSERT_EQ(screen.drawn.size(), 1u);
        EXPECT_NE(screen.drawn[0].find(std::string("]") + row.percent + "  "), std::string::npos) << screen.drawn[0];
    }
}

TEST(ProgressLine, ClearedWhereDrawn)
{
    Screen screen;
    ProgressLine line = screen.Line(1000);
    line.Clear();
    EXPECT_TRUE(screen.drawn.empty()) << "nothing drawn, nothing to erase";

    line.Update("Parte 100", 1, 2);
    const std::size_t length = screen.drawn[0].size() - 1;
    screen.now = 1000;
    line.Update("Parte 1", 2, 2);
    // A shorter line covers what the longer one left.
    EXPECT_EQ(screen.drawn[1].size() - 1, length);
    line.Clear();
    // Blanks over every visible character of the last line, between returns.
    const std::size_t visible = screen.drawn[1].find_last_not_of(' ');
    const std::string erase = screen.drawn.back();
    ASSERT_GE(erase.size(), visible + 2);
    EXPECT_EQ(erase, "\r" + std::string(erase.size() - 2, ' ') + "\r");
    line.Clear();
    EXPECT_EQ(screen.drawn.size(), 3u);
}

}  // namespace
