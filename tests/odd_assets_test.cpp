// Sprites of odd but valid sizes and BMP kinds: each set plays both modes with its colour key
// right, and a directory in place of any asset file, or a header that claims far more than the
// game can use or the file holds, ends the game with that file's message. ImageMagick's
// convert writes the BMP kinds that SDL's own writer does not.

#include "draw/bmp_claim.h"
#include "draw/images.h"
#include "draw/text.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

struct Size {
    int width;
    int height;
};

struct Rgb {
    int r, g, b;
};

// Each sprite is drawn in its even columns and keyed in its odd ones, so that any visible part
// of it shows both. Its red rises row by row through shades values: convert takes the fewest
// bits per pixel that hold all colours, 1 for two of them, 4 for up to 16, else 8.
struct SpriteLook {
    // The name inside data/, used both to write the file and to label a failure.
    const char* file;
    // The colour of row 0; colourAt raises the red of later rows from here.
    Rgb base;
};

// The five base colours differ, so a sprite drawn from the wrong file does not pass for the right
// one. With 20 shades the red rises by at most 19 * 4 = 76, so the highest, the asteroid's, ends
// at 226, below the key's 254.
constexpr SpriteLook shipLook{"Ship.bmp", {40, 200, 40}};
constexpr SpriteLook ship2Look{"Ship2.bmp", {40, 40, 200}};
constexpr SpriteLook asteroidLook{"Asteroid.bmp", {150, 100, 50}};
constexpr SpriteLook explosionLook{"Explosion.bmp", {100, 160, 0}};
constexpr SpriteLook bonusLook{"Bonus.bmp", {0, 180, 180}};

// paint and expectKeyedRight both depend on this pattern: paint steps through the even columns by
// itself, so a change here needs one there too.
bool drawnAt(int x) {
    return x % 2 == 0;
}

// The red repeats after shades rows: with 20 shades, row 21 has 21 % 20 = 1 and so base.r + 4.
// With 1 shade the remainder is 0 in each row and the sprite has a single colour besides the key.
Rgb colourAt(const SpriteLook& look, int shades, int y) {
    return {look.base.r + (y % shades) * 4, look.base.g, look.base.b};
}

struct OddSet {
    // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    Size ship, ship2, asteroid, explosion, bonus;
    // Must be at least 1, as colourAt divides by it. Together with the key it sets the number of
    // colours: 4 shades make 5 colours, hence 4 bits, and 20 make 21, hence 8 bits.
    int shades;
    // Ends in convert's format prefix, such as BMP3:, because SetUp appends the target path to it
    // without a space.
    const char* convertOptions; // how convert writes the files; none: as SDL writes them
    int bitsPerPixel;           // what each file's header must then say
    int compression;            // 0 none, 1 RLE8, 3 bit fields
};

// The sizes for the sprites that a set leaves ordinary, so that a failure points to the one it
// makes odd.
constexpr Size ship{64, 64};
constexpr Size asteroid{48, 48};
constexpr Size explosion{128, 128};
constexpr Size bonus{32, 32};
constexpr Size onePixel{1, 1};

// The first three sets vary the size and keep the 24-bit files that SDL writes; the other five
// keep the sizes and vary the kind of BMP. The sets without a palette use one shade, which lets
// paint fill whole columns, a great saving for the 4096 x 4096 asteroid.
const OddSet oddSets[] = {
    {"OnePixelSprites", onePixel, onePixel, onePixel, onePixel, onePixel, 1, nullptr, 24, 0},
    {"ShipWiderThanTheScreen", {1100, 40}, ship, asteroid, explosion, bonus, 1, nullptr, 24, 0},
    {"HugeAsteroid", ship, ship, {4096, 4096}, explosion, bonus, 1, nullptr, 24, 0},
    {"EightBitPalette", ship, ship, asteroid, explosion, bonus, 20,
     "-type Palette -compress None BMP3:", 8, 0},
    {"FourBitPalette", ship, ship, asteroid, explosion, bonus, 4,
     "-type Palette -compress None BMP3:", 4, 0},
    {"RleCompressed", ship, ship, asteroid, explosion, bonus, 20,
     "-type Palette -compress RLE BMP3:", 8, 1},
    {"ThirtyTwoBitWithAlphaMask", ship, ship, asteroid, explosion, bonus, 1,
     "-alpha on -type TrueColorAlpha BMP:", 32, 3},
    {"ThirtyTwoBit", ship, ship, asteroid, explosion, bonus, 1,
     "-alpha on -type TrueColorAlpha -define bmp3:alpha=true BMP3:", 32, 0},
};

// GoogleTest finds this by argument lookup and prints the set's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const OddSet& set, std::ostream* out) {
    *out << set.name;
}

// Writes a 24-bit BMP: the whole image is first filled with the key colour, then the even columns
// are drawn over it. A sprite one pixel wide has column 0 alone and therefore no keyed pixel.
void paint(const SpriteLook& look, Size size, int shades, const std::string& path) {
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, size.width, size.height, 24, 0xFF0000,
                                              0x00FF00, 0x0000FF, 0);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 254, 254, 254));
    for (int y = 0; y < size.height; ++y) {
        const Rgb c = colourAt(look, shades, y);
        const Uint32 pixel = SDL_MapRGB(image->format, c.r, c.g, c.b);
        // A whole column at once where every row has the same colour.
        const int rows = shades == 1 ? size.height : 1;
        // Steps by two to leave the odd columns in the key colour, matching drawnAt.
        for (int x = 0; x < size.width; x += 2) {
            SDL_Rect column{static_cast<Sint16>(x), static_cast<Sint16>(y), 1,
                            static_cast<Uint16>(rows)};
            SDL_FillRect(image, &column, pixel);
        }
        // Skips the rows just filled. With one shade and a height of 4096, y goes from 0 to 4095
        // and the loop's own step ends it after a single pass; with more shades rows is 1 and
        // nothing is added.
        y += rows - 1;
    }
    SDL_SaveBMP(image, path.c_str());
    SDL_FreeSurface(image);
}

struct BmpHeader {
    int bitsPerPixel = 0;
    int compression = 0;
};

// Reads the first 34 bytes: the 14-byte file header and the start of the info header, where the
// bits per pixel stand at offset 28 and the compression at 30, low byte first. A missing or short
// file leaves zeros, and 0 bits per pixel matches no set.
BmpHeader headerOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[34] = {};
    file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return {bytes[28] | bytes[29] << 8, bytes[30] | bytes[31] << 8 | bytes[32] << 16};
}

// Where a sprite was drawn with its top-left corner, and what it must look like there.
struct Placed {
    // References, so look and sprite must outlive the Placed. The calls below build it in the
    // argument list from constants and from sprites that the game state holds.
    const SpriteLook& look;
    const Sprite& sprite;
    // Just x and y are read; the callers that write it out leave the width and height at 0.
    SDL_Rect at;
};

// The first visible drawn column must show the sprite's colour, the keyed one beside it must
// not show the key, which the 16-bit screen would show as white.
void expectKeyedRight(const Picture& picture, const Placed& placed, int shades,
                      SDL_Surface* screen) {
    // The number of sprite columns cut off by the left edge of the screen. With the sprite at x =
    // -3 it is 3; column 3 is keyed, so x becomes 4, which lies in screen column 1. The rows cut
    // off at the top are counted the same way.
    const int left = std::max(0, -placed.at.x);
    const int top = std::max(0, -placed.at.y);
    const int x = left + (drawnAt(left) ? 0 : 1);
    const int screenY = placed.at.y + top;
    // Stops when no drawn column is left to look at. An ASSERT returns from this function alone,
    // so the caller goes on with its next check.
    ASSERT_LT(x, placed.sprite.width) << placed.look.file;
    // Takes the shade from the sprite's own row top, not from the screen row, as a sprite cut off
    // at the top begins with a later shade.
    const Rgb c = colourAt(placed.look, shades, top);
    // Mapping the expected colour through the screen's format drops the same low bits that the
    // 16-bit screen has lost.
    EXPECT_EQ(picture.at(placed.at.x + x, screenY), SDL_MapRGB(screen->format, c.r, c.g, c.b))
        << placed.look.file << " drawn pixel at " << placed.at.x + x << ", " << screenY;
    // There is no keyed pixel to check when the sprite ends at the drawn one, as a one-pixel
    // sprite does, or when the next column would be 1024, past the last screen column, 1023. What
    // shows through the key may be anything drawn underneath, so the check is just that it is not
    // the key colour.
    if (x + 1 < placed.sprite.width && placed.at.x + x + 1 < 1024) {
        EXPECT_NE(picture.at(placed.at.x + x + 1, screenY),
                  SDL_MapRGB(screen->format, 254, 254, 254))
            << placed.look.file << " keyed pixel at " << placed.at.x + x + 1 << ", " << screenY;
    }
}

// Writes the five sprites of a set into data/ before the test and keeps a copy of the last picture
// shown, so that the games can be checked by their pixels.
class OddAssets : public ::testing::TestWithParam<OddSet> {
  protected:
    void SetUp() override {
        const OddSet& set = GetParam();
        // The shell's command -v returns 0 when it finds the program. Sets that SDL writes itself
        // run without it, so a machine lacking convert still tests the odd sizes.
        if (set.convertOptions != nullptr && std::system("command -v convert >/dev/null") != 0) {
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        }
        const std::pair<const SpriteLook*, Size> sprites[] = {{&shipLook, set.ship},
                                                              {&ship2Look, set.ship2},
                                                              {&asteroidLook, set.asteroid},
                                                              {&explosionLook, set.explosion},
                                                              {&bonusLook, set.bonus}};
        for (const auto& [look, size] : sprites) {
            const std::string target = std::string("data/") + look->file;
            if (set.convertOptions == nullptr) {
                paint(*look, size, set.shades, target);
            } else {
                // The source is painted over for each sprite and then converted. For the eight-bit
                // set the first command reads: convert source.bmp -type Palette -compress None
                // BMP3:data/Ship.bmp.
                paint(*look, size, set.shades, "source.bmp");
                const std::string command =
                    std::string("convert source.bmp ") + set.convertOptions + target;
                ASSERT_EQ(std::system(command.c_str()), 0) << command;
            }
            // Reads back what was really written. Otherwise a convert that picked another depth or
            // compression would let the set pass without testing the kind it is named for.
            const BmpHeader header = headerOf(target);
            ASSERT_EQ(header.bitsPerPixel, set.bitsPerPixel) << target;
            ASSERT_EQ(header.compression, set.compression) << target;
        }
    }

    // Holds each key between its two times in milliseconds. The flip callback keeps a pointer to
    // the fixture, which therefore has to outlive the platform; both games create theirs as a
    // local variable.
    Script script(std::vector<KeyHold> keys = {}) {
        Script s;
        s.flipCostMs = 999; // with the 1 ms pause, a frame a second: the grace is over in four
        s.keys = std::move(keys);
        // Copies the screen at each flip, because the next frame draws over the same surface.
        s.onFlip = [this](SDL_Surface* screen) { lastPicture = copyOf(screen); };
        return s;
    }

    // All asteroids on one spot, drawn after this frame's fall at (100, 102), and the bonus
    // drawn at (300, 305): apart from each other, the ships and the texts.
    static void arrange(AsteroidField& field, Bonus& bonus) {
        for (Asteroid& a : field.asteroids) {
            a.x = 100;
            a.y = 100;
        }
        bonus.x = 300;
        bonus.y = 300;
    }

    void playASinglePlayerGameToItsCrash();
    void playAMatchUntilEscape();

    AssetFolder assets;
    Picture lastPicture;
    // Counted when the fixture is built, before a game loads anything, so that an image still held
    // after a game's end shows as a difference. The fonts are counted the same way.
    const int imagesBefore = liveImageCount();
    const int fontsBefore = openFontCount();
};

// About 12 days in milliseconds, far beyond the few seconds a scripted game lasts, and still
// within 32 bits.
constexpr std::int32_t forever = 1 << 30;

// The sprites of a set are written once (convert is slow) for both games.
TEST_P(OddAssets, PlayASinglePlayerGameToItsCrashAndAMatchUntilEscape) {
    {
        // The inner block ends this trace before the match begins, so a failure there carries its
        // own label alone. A failed ASSERT in the first game leaves just that function, and the
        // match is still played.
        SCOPED_TRACE("the single-player game");
        playASinglePlayerGameToItsCrash();
    }
    SCOPED_TRACE("the match");
    playAMatchUntilEscape();
}

// Checks the asteroid, bonus and ship after the first frame, then forces a crash and checks the
// explosion. The steering keys go down at 2000 ms, so that in the first frame the ship is still at
// its start, (530, 700).
void OddAssets::playASinglePlayerGameToItsCrash() {
    const int shades = GetParam().shades;
    // Steering into the corner on the way, where the bounds come from the odd sizes.
    ScriptedPlatform platform(script({{SDLK_LEFT, 2000, forever}, {SDLK_DOWN, 2000, forever}}));
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    arrange(game.asteroids, game.bonus);
    playSinglePlayerFrame(game);
    SDL_Surface* screen = game.screen;
    expectKeyedRight(lastPicture, {asteroidLook, game.asteroidSprite, {100, 102, 0, 0}}, shades,
                     screen);
    expectKeyedRight(lastPicture, {bonusLook, game.bonusSprite, {300, 305, 0, 0}}, shades, screen);
    expectKeyedRight(lastPicture, {shipLook, game.ship.sprite, {530, 700, 0, 0}}, shades, screen);

    // Asteroid 1 over all four probes, wherever they lie around a ship of this size.
    for (int frame = 1; !game.finished; ++frame) {
        ASSERT_LT(frame, 10) << "no crash";
        // Placed anew before each frame, because the asteroid falls and the ship is being steered.
        // The rectangle reaches 100 pixels past the ship on every side: a 64-pixel ship gets one
        // of 264, the 1100-pixel ship one of 1300. The grace holds the crash off for the first
        // frames, hence the loop with its limit of 10.
        game.asteroids.asteroids[0] =
            SDL_Rect{static_cast<Sint16>(game.ship.x - 100), static_cast<Sint16>(game.ship.y - 100),
                     static_cast<Uint16>(game.ship.sprite.width + 200),
                     static_cast<Uint16>(game.ship.sprite.height + 200)};
        playSinglePlayerFrame(game);
    }
    // Guards the dereference below: reading an empty optional would be undefined.
    ASSERT_TRUE(game.explosionPos);
    // Copied before the game ends, so that the check below does not depend on what the ending does
    // to the state.
    const SDL_Rect explosionAt = *game.explosionPos;
    endSinglePlayerGame(game);
    // Looks at the last picture flipped by the time the game has ended. The explosion may reach
    // over an edge of the screen, which is why expectKeyedRight allows for negative positions.
    expectKeyedRight(lastPicture, {explosionLook, game.explosionSprite, explosionAt}, shades,
                     screen);
    EXPECT_EQ(liveImageCount(), imagesBefore);
    EXPECT_EQ(openFontCount(), fontsBefore);
}

// The same first-frame checks with two ships, then frames until Escape. The arrows steer ship 1 up
// and right and A and S steer ship 2 down and left, so the two head for opposite corners.
void OddAssets::playAMatchUntilEscape() {
    const int shades = GetParam().shades;
    ScriptedPlatform platform(script({{SDLK_RIGHT, 2000, forever},
                                      {SDLK_UP, 2000, forever},
                                      {SDLK_a, 2000, forever},
                                      {SDLK_s, 2000, forever},
                                      {SDLK_ESCAPE, 6000, forever}}));
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    arrange(game.asteroids, game.bonus);
    playTwoPlayerFrame(game);
    SDL_Surface* screen = game.screen;
    expectKeyedRight(lastPicture, {asteroidLook, game.asteroidSprite, {100, 102, 0, 0}}, shades,
                     screen);
    expectKeyedRight(lastPicture, {bonusLook, game.bonusSprite, {300, 305, 0, 0}}, shades, screen);
    expectKeyedRight(lastPicture, {shipLook, game.ship1.sprite, {430, 700, 0, 0}}, shades, screen);
    expectKeyedRight(lastPicture, {ship2Look, game.ship2.sprite, {630, 700, 0, 0}}, shades, screen);

    // Escape goes down at 6000 ms, and at a frame a second the match should be over within the
    // limit of 10. Without that limit a key that was ignored would keep the test running for ever.
    for (int frame = 1; !game.finished; ++frame) {
        ASSERT_LT(frame, 10) << "Escape did not end the match";
        playTwoPlayerFrame(game);
    }
    endTwoPlayerGame(game);
    EXPECT_EQ(liveImageCount(), imagesBefore);
    EXPECT_EQ(openFontCount(), fontsBefore);
}

INSTANTIATE_TEST_SUITE_P(Sets, OddAssets, ::testing::ValuesIn(oddSets),
                         [](const ::testing::TestParamInfo<OddSet>& info) {
                             return std::string(info.param.name);
                         });

// A FIFO would block its loader for ever, before any window: it is refused before anything
// opens it.
enum class Damage { missing, directory, fifo };

// One way of spoiling the asset folder and the message the game must end with.
struct DamagedAsset {
    const char* name;
    bool match; // which mode starts
    Damage damage;
    // Their order here does not matter, since the game meets them in its own: with Bonus,
    // Explosion and Asteroid missing, it is Asteroid's message that appears.
    std::vector<const char*> files;
    // Used as a regular expression, where a dot stands for one character. The "\n." at the end of
    // the directory cases for images therefore demands some reason after the heading without
    // fixing its wording.
    const char* message; // from its start; for a missing file, the whole of it
};

void PrintTo(const DamagedAsset& asset, std::ostream* out) {
    *out << asset.name;
}

class DamagedAssetDeathTest : public ::testing::TestWithParam<DamagedAsset> {
  protected:
    AssetFolder assets;
};

// A game's start meets its files in a fixed order, and the first that fails ends the program
// with that file's message. The message goes to standard output; the child sends it to
// standard error, where the death test can read it.
TEST_P(DamagedAssetDeathTest, EndsTheProgramWithTheMessageOfTheFirstInLoadOrder) {
    const DamagedAsset& c = GetParam();
    // The damage is done in the parent, before the death test starts its child, which then finds
    // the files already changed.
    for (const char* file : c.files) {
        if (c.damage == Damage::directory) {
            assets.replaceWithDirectory(file);
        } else {
            // A FIFO needs the regular file gone too, as mkfifo fails on a path that exists.
            assets.remove(file);
        }
        if (c.damage == Damage::fifo) {
            ASSERT_EQ(mkfifo((std::string("data/") + file).c_str(), 0600), 0);
        }
    }
    // For a directory the message is matched from its start alone; for a missing file or a FIFO
    // the dollar sign ties the pattern to the end, so that nothing may follow the expected text.
    const std::string ending = c.damage == Damage::directory ? "" : "$";
    // The statement runs in a child process, so the game's exit does not end the tests and the
    // redirected standard output stays as it was in the parent. A start that returned instead of
    // exiting with code 1 would fail the test.
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            ScriptedPlatform platform{Script{}};
            if (c.match) {
                TwoPlayerGameState game;
                startTwoPlayerGame(game);
            } else {
                SinglePlayerGameState game;
                startSinglePlayerGame(game);
            }
        },
        ::testing::ExitedWithCode(1), std::string("^") + c.message + ending);
}

// Named values for the match field, so that the table below does not read as bare false and true.
constexpr bool single = false;
constexpr bool match = true;

// The number in a message tells which image failed, not its place in the load order: in a match,
// Ship2.bmp is image 5 and yet is met before Asteroid.bmp, image 2. The match has no row for
// Explosion.bmp.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAssetDeathTest,
    ::testing::Values(DamagedAsset{"SinglePlayerShipMissing",
                                   single,
                                   Damage::missing,
                                   {"Ship.bmp"},
                                   "Can't load image: \nCouldn't open data/Ship.bmp"},
                      DamagedAsset{"SinglePlayerAsteroidMissing",
                                   single,
                                   Damage::missing,
                                   {"Asteroid.bmp"},
                                   "Can't load image 2: \nCouldn't open data/Asteroid.bmp"},
                      DamagedAsset{"SinglePlayerExplosionMissing",
                                   single,
                                   Damage::missing,
                                   {"Explosion.bmp"},
                                   "Can't load image 3: \nCouldn't open data/Explosion.bmp"},
                      DamagedAsset{"SinglePlayerBonusMissing",
                                   single,
                                   Damage::missing,
                                   {"Bonus.bmp"},
                                   "Can't load image 4: \nCouldn't open data/Bonus.bmp"},
                      DamagedAsset{"SinglePlayerFirstInLoadOrderWins",
                                   single,
                                   Damage::missing,
                                   {"Bonus.bmp", "Explosion.bmp", "Asteroid.bmp"},
                                   "Can't load image 2: \nCouldn't open data/Asteroid.bmp"},
                      DamagedAsset{"MatchShip1Missing",
                                   match,
                                   Damage::missing,
                                   {"Ship.bmp"},
                                   "Can't load image: \nCouldn't open data/Ship.bmp"},
                      DamagedAsset{"MatchShip2Missing",
                                   match,
                                   Damage::missing,
                                   {"Ship2.bmp"},
                                   "Can't load image 5: \nCouldn't open data/Ship2.bmp"},
                      DamagedAsset{"MatchAsteroidMissing",
                                   match,
                                   Damage::missing,
                                   {"Asteroid.bmp"},
                                   "Can't load image 2: \nCouldn't open data/Asteroid.bmp"},
                      DamagedAsset{"MatchBonusMissing",
                                   match,
                                   Damage::missing,
                                   {"Bonus.bmp"},
                                   "Can't load image 4: \nCouldn't open data/Bonus.bmp"},
                      DamagedAsset{"MatchShip2BeforeAsteroid",
                                   match,
                                   Damage::missing,
                                   {"Asteroid.bmp", "Ship2.bmp"},
                                   "Can't load image 5: \nCouldn't open data/Ship2.bmp"},
                      DamagedAsset{"SinglePlayerShipADirectory",
                                   single,
                                   Damage::directory,
                                   {"Ship.bmp"},
                                   "Can't load image: \n."},
                      DamagedAsset{"SinglePlayerFontADirectory",
                                   single,
                                   Damage::directory,
                                   {"Oskalun.ttf"},
                                   "Can't load font: \n"},
                      DamagedAsset{"SinglePlayerAsteroidADirectory",
                                   single,
                                   Damage::directory,
                                   {"Asteroid.bmp"},
                                   "Can't load image 2: \n."},
                      DamagedAsset{"SinglePlayerExplosionADirectory",
                                   single,
                                   Damage::directory,
                                   {"Explosion.bmp"},
                                   "Can't load image 3: \n."},
                      DamagedAsset{"SinglePlayerBonusADirectory",
                                   single,
                                   Damage::directory,
                                   {"Bonus.bmp"},
                                   "Can't load image 4: \n."},
                      DamagedAsset{"MatchShip1ADirectory",
                                   match,
                                   Damage::directory,
                                   {"Ship.bmp"},
                                   "Can't load image: \n."},
                      DamagedAsset{"MatchShip2ADirectory",
                                   match,
                                   Damage::directory,
                                   {"Ship2.bmp"},
                                   "Can't load image 5: \n."},
                      DamagedAsset{"MatchFontADirectory",
                                   match,
                                   Damage::directory,
                                   {"Oskalun.ttf"},
                                   "Can't load font: \n"},
                      DamagedAsset{"MatchAsteroidADirectory",
                                   match,
                                   Damage::directory,
                                   {"Asteroid.bmp"},
                                   "Can't load image 2: \n."},
                      DamagedAsset{"MatchBonusADirectory",
                                   match,
                                   Damage::directory,
                                   {"Bonus.bmp"},
                                   "Can't load image 4: \n."},
                      DamagedAsset{"SinglePlayerShipAFifo",
                                   single,
                                   Damage::fifo,
                                   {"Ship.bmp"},
                                   "Can't load image: \ndata/Ship.bmp is not a regular file"},
                      DamagedAsset{"SinglePlayerFontAFifo",
                                   single,
                                   Damage::fifo,
                                   {"Oskalun.ttf"},
                                   "Can't load font: \ndata/Oskalun.ttf is not a regular file"},
                      DamagedAsset{"SinglePlayerAsteroidAFifo",
                                   single,
                                   Damage::fifo,
                                   {"Asteroid.bmp"},
                                   "Can't load image 2: \ndata/Asteroid.bmp is not a regular file"},
                      DamagedAsset{
                          "SinglePlayerExplosionAFifo",
                          single,
                          Damage::fifo,
                          {"Explosion.bmp"},
                          "Can't load image 3: \ndata/Explosion.bmp is not a regular file"},
                      DamagedAsset{"SinglePlayerBonusAFifo",
                                   single,
                                   Damage::fifo,
                                   {"Bonus.bmp"},
                                   "Can't load image 4: \ndata/Bonus.bmp is not a regular file"},
                      DamagedAsset{"MatchShip2AFifo",
                                   match,
                                   Damage::fifo,
                                   {"Ship2.bmp"},
                                   "Can't load image 5: \ndata/Ship2.bmp is not a regular file"}),
    [](const ::testing::TestParamInfo<DamagedAsset>& info) {
        return std::string(info.param.name);
    });

// A BMP header as written by hand: the file header, then the 12-byte header of old with 16-bit
// sizes or the usual 40-byte one, then pixelBytes of zeros.
struct Claim {
    const char* name;
    // 12 or 40; bmpBytes writes any value but 12 in the 40-byte layout.
    int infoHeaderBytes;
    // 64 bits wide, like the height, so that a row can be written as the plain number it claims.
    // The put calls cut it down to the field's width.
    std::int64_t width;
    std::int64_t height; // negative: rows stored top to bottom
    int bitsPerPixel;
    // Has no field in the 12-byte header, where bmpBytes leaves it out.
    std::uint32_t compression;
    // What really follows the header, independent of the claimed size; the gap between the two is
    // what these cases are about.
    int pixelBytes;
    const char* reason; // what the game says of it; empty: the claim fits
};

void PrintTo(const Claim& claim, std::ostream* out) {
    *out << claim.name;
}

// Builds the file in memory, with the sizes as claimed and the file length and pixel offset as
// they really are. No palette is written, not even for 4 or 8 bits per pixel: the pixels start
// right after the header.
std::string bmpBytes(const Claim& c) {
    std::string bytes;
    // Appends the low count bytes of value, lowest first. A negative height arrives in two's
    // complement: -7012472 is 0xff94ff88 in 32 bits and is written as 88 ff 94 ff.
    const auto put = [&bytes](std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
        }
    };
    // The file header takes 14 bytes, so the pixels start at 26 or at 54. With 43000 pixel bytes
    // after the larger header the file has the 43054 bytes that one of the messages names.
    const int offset = 14 + c.infoHeaderBytes;
    bytes += "BM";
    put(offset + c.pixelBytes, 4);
    put(0, 4);
    put(offset, 4);
    put(c.infoHeaderBytes, 4);
    // The old header has two bytes for each size, so 65535 is the widest it can claim. After the
    // sizes both layouts hold the plane count, which is 1, and the bits per pixel.
    if (c.infoHeaderBytes == 12) {
        put(c.width, 2);
        put(c.height, 2);
        put(1, 2);
        put(c.bitsPerPixel, 2);
    } else {
        put(c.width, 4);
        put(c.height, 4);
        put(1, 2);
        put(c.bitsPerPixel, 2);
        put(c.compression, 4);
        // Five fields of four bytes, left at zero, bring the 20 bytes written so far up to 40.
        for (int field = 0; field < 5; ++field) {
            put(0, 4);
        }
    }
    return bytes + std::string(c.pixelBytes, '\0');
}

constexpr int kilobytes43 = 43000;

// Rows with two faults show which limit is reported first: the side, then the pixel count, then
// the file's length. 16385 pixels of 24 bits take 49155 bytes, padded to 49156, which the file
// holds, so the side alone is at fault. 4096 x 4096 is exactly 16777216 and passes; one row more
// does not. Nine 4-bit pixels take 5 bytes, padded to 8, and ten rows 80.
const Claim claims[] = {
    {"TallerThanAnySprite", 40, 120, 7012472, 24, 0, kilobytes43,
     "data/claim.bmp claims 120 x 7012472 pixels, more than 16384 a side"},
    {"TopDownAndTaller", 40, 120, -7012472, 24, 0, kilobytes43,
     "data/claim.bmp claims 120 x 7012472 pixels, more than 16384 a side"},
    {"TheLowestHeight", 40, 1, -2147483648LL, 24, 0, 4,
     "data/claim.bmp claims 1 x 2147483648 pixels, more than 16384 a side"},
    {"OneColumnTooWide", 40, 16385, 1, 24, 0, 49156,
     "data/claim.bmp claims 16385 x 1 pixels, more than 16384 a side"},
    {"OldHeaderTooWide", 12, 65535, 2, 24, 0, 100,
     "data/claim.bmp claims 65535 x 2 pixels, more than 16384 a side"},
    {"RunLengthTooWide", 40, 20000, 1, 8, 1, 100,
     "data/claim.bmp claims 20000 x 1 pixels, more than 16384 a side"},
    {"MorePixelsThanTheFile", 40, 4096, 4096, 24, 0, kilobytes43,
     "data/claim.bmp claims 4096 x 4096 pixels of 24 bits, 50331648 bytes, in a file of "
     "43054 bytes"},
    {"MorePixelsThanAnySprite", 40, 16384, 16384, 24, 0, kilobytes43,
     "data/claim.bmp claims 16384 x 16384 pixels, more than 16777216 in all"},
    // A compressed file may unpack into gigabytes from a kilobyte; an unknown compression is
    // bounded the same way before SDL allocates for it.
    {"RunLengthEightHuge", 40, 16384, 16384, 8, 1, 1032,
     "data/claim.bmp claims 16384 x 16384 pixels, more than 16777216 in all"},
    {"UnknownCompressionHuge", 40, 16384, 16384, 32, 15, 100,
     "data/claim.bmp claims 16384 x 16384 pixels, more than 16777216 in all"},
    {"OneRowTooMany", 40, 4096, 4097, 8, 1, 100,
     "data/claim.bmp claims 4096 x 4097 pixels, more than 16777216 in all"},
    {"BitFieldsBeyondTheFile", 40, 1000, 1000, 32, 3, 1000,
     "data/claim.bmp claims 1000 x 1000 pixels of 32 bits, 4000000 bytes, in a file of 1054 "
     "bytes"},
    {"TheWidestRowThatFits", 40, 16384, 1, 24, 0, 49152, ""},
    {"FourBitRowsPaddedToWords", 40, 9, 10, 4, 0, 80, ""},
    // Run-length rows may be far shorter than their pixels: only the pixel count counts.
    {"RunLengthShorterThanItsPixels", 40, 4096, 4096, 8, 1, 100, ""},
};

class ClaimedSize : public ::testing::TestWithParam<Claim> {
  protected:
    AssetFolder assets;
};

TEST_P(ClaimedSize, IsCheckedAgainstTheLargestSpriteAndTheFile) {
    // Lands in data/ under the name that the expected messages spell out.
    assets.writeFile("claim.bmp", bmpBytes(GetParam()));
    // Compares the whole text; an empty reason means that the claim is accepted.
    EXPECT_EQ(oversizedBmpClaim("data/claim.bmp"), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Headers, ClaimedSize, ::testing::ValuesIn(claims),
                         [](const ::testing::TestParamInfo<Claim>& info) {
                             return std::string(info.param.name);
                         });

// In a game the image's own message stands before the reason, and SDL never reads the file.
TEST(ClaimedSizeDeathTest, EndsTheGameWithTheImagesMessage) {
    AssetFolder assets;
    // Takes the first row of the table, whose numbers the message below repeats, so a new row has
    // to go after it. The ship's file is left intact, so the start gets as far as image 2.
    assets.writeFile("Asteroid.bmp", bmpBytes(claims[0]));
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            ScriptedPlatform platform{Script{}};
            SinglePlayerGameState game;
            startSinglePlayerGame(game);
        },
        ::testing::ExitedWithCode(1),
        "^Can't load image 2: \ndata/Asteroid.bmp claims 120 x 7012472 pixels, more than 16384 a "
        "side$");
}

} // namespace
