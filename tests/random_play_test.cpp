// Seeded random play of both modes: random sets of held keys, quit requests at random moments
// and frames of random length, with the rules of the play field checked after every frame.
//
// Each seed is one session of games, and one test. A failure names its seed; replay that
// session alone with
//   STERNREGEN_RANDOM_SEED=<seed> build/test/tests/random_play_tests

#include "draw/images.h"
#include "draw/text.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "support/asset_folder.h"
#include "support/menu_resources.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t sessionPlayMs = 5 * 60 * 1000; // virtual play per seed
constexpr std::int32_t longestGameMs = 150 * 1000;    // a quit request comes by then at the latest
constexpr int defaultSessions = 12;

std::vector<unsigned> sessionSeeds() {
    if (const char* chosen = std::getenv("STERNREGEN_RANDOM_SEED")) {
        return {static_cast<unsigned>(std::strtoul(chosen, nullptr, 10))};
    }
    std::vector<unsigned> seeds;
    for (unsigned seed = 1; seed <= defaultSessions; ++seed) {
        seeds.push_back(seed);
    }
    return seeds;
}

struct Rng {
    std::mt19937 engine;

    int between(int low, int high) { return std::uniform_int_distribution<>(low, high)(engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine); }
};

constexpr SDLKey steeringKeys[] = {SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT,
                                   SDLK_w,  SDLK_s,    SDLK_d,     SDLK_a};
constexpr SDLKey menuKeys[] = {SDLK_1, SDLK_2, SDLK_3};

// A player at the keyboard. Every so often a new stretch of play begins with a new random set
// of held keys, now and then with Escape or menu keys among them; in most stretches the player
// also plays along: the single ship or ship 1 goes for the bonus, and ship 2 for ship 1.
class RandomPlayer {
  public:
    explicit RandomPlayer(Rng& rng) : rng_(rng) {}

    void follow(const Ship& ship1, const Ship* ship2, const Bonus& bonus) {
        ship1_ = &ship1;
        ship2_ = ship2;
        bonus_ = &bonus;
        stretchUntilMs_ = 0;
    }

    void press(std::int32_t nowMs, Uint8* keys) {
        if (nowMs >= stretchUntilMs_) {
            stretchUntilMs_ = nowMs + rng_.between(1, 1500);
            chasing_ = rng_.chance(0.6);
            held_.clear();
            for (SDLKey key : steeringKeys) {
                if (rng_.chance(0.3)) {
                    held_.push_back(key);
                }
            }
            for (SDLKey key : menuKeys) {
                if (rng_.chance(0.15)) {
                    held_.push_back(key);
                }
            }
            if (rng_.chance(0.008)) {
                held_.push_back(SDLK_ESCAPE);
            }
        }
        for (SDLKey key : held_) {
            keys[key] = 1;
        }
        if (chasing_) {
            chase(keys);
        }
    }

  private:
    static void steer(Uint8* keys, std::int32_t distance, SDLKey towards, SDLKey away) {
        keys[towards] = distance > 5;
        keys[away] = distance < -5;
    }

    // Ship 1 goes for the bonus while it is on the screen, ship 2 for ship 1.
    void chase(Uint8* keys) const {
        if (bonus_->x <= 950 && bonus_->y < 768) {
            steer(keys, bonus_->x - ship1_->x, SDLK_RIGHT, SDLK_LEFT);
            steer(keys, bonus_->y - ship1_->y, SDLK_DOWN, SDLK_UP);
        }
        if (ship2_ != nullptr) {
            steer(keys, ship1_->x - ship2_->x, SDLK_d, SDLK_a);
            steer(keys, ship1_->y - ship2_->y, SDLK_s, SDLK_w);
        }
    }

    Rng& rng_;
    const Ship* ship1_ = nullptr;
    const Ship* ship2_ = nullptr;
    const Bonus* bonus_ = nullptr;
    std::int32_t stretchUntilMs_ = 0;
    bool chasing_ = false;
    std::vector<SDLKey> held_;
};

// One game's pace and quit requests: half the games have frames of a few dozen milliseconds,
// most others frames long enough to reach the later timers in few frames, and some frames so
// long that the timers fall behind. A quit request comes perhaps within the first minute, and
// surely at the end.
Script randomScript(Rng& rng, std::int32_t startMs) {
    Script script;
    script.startMs = startMs;
    script.clockReadCostMs = rng.between(0, 1);
    const int pace = rng.between(1, 20);
    script.flipCostMs = pace <= 10   ? rng.between(1, 40)
                        : pace <= 17 ? rng.between(41, 300)
                                     : rng.between(301, 3000);
    if (rng.chance(0.4)) {
        script.quitRequests.push_back(rng.between(startMs, startMs + 60000));
    }
    script.quitRequests.push_back(startMs + longestGameMs);
    return script;
}

// The rules, written out on their own, to hold the game to.

// A timer's firings by its schedule: due once frameMs passes first, then every interval, at
// most one firing per frame, and no more than limit.
struct Schedule {
    std::int32_t first;
    std::int32_t interval;
    int limit;
    int firings = 0;

    bool firesAt(std::int32_t frameMs) {
        const int due = frameMs > first ? std::min((frameMs - first - 1) / interval + 1, limit) : 0;
        if (firings < due) {
            ++firings;
            return true;
        }
        return false;
    }
};

constexpr int unlimited = 1 << 30;

struct Point {
    std::int32_t x;
    std::int32_t y;
};

bool operator==(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

std::ostream& operator<<(std::ostream& out, Point p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

Point positionOf(const Ship& ship) {
    return {ship.x, ship.y};
}

Point positionOf(const SDL_Rect& rect) {
    return {rect.x, rect.y};
}

// 10 px per held key, up, down, right and left in turn, each refused at its bound.
Point steered(Point at, const Sprite& sprite, const Uint8* keys, SDLKey up, SDLKey down,
              SDLKey right, SDLKey left) {
    if (keys[up] && at.y > 10) {
        at.y -= 10;
    }
    if (keys[down] && at.y < 750 - sprite.height) {
        at.y += 10;
    }
    if (keys[right] && at.x < 1010 - sprite.width) {
        at.x += 10;
    }
    if (keys[left] && at.x > 10) {
        at.x -= 10;
    }
    return at;
}

using Probes = std::array<Point, 4>;

Probes singlePlayerProbes(Point at, const Sprite& sprite) {
    const std::int32_t w = sprite.width;
    const std::int32_t h = sprite.height;
    return {{{at.x + 20, at.y + 20},
             {at.x + w - 20, at.y + 15},
             {at.x + 20, at.y + h - 25},
             {at.x + w - 20, at.y + h - 30}}};
}

Probes twoPlayerProbes(Point at, const Sprite& sprite) {
    const std::int32_t w = sprite.width;
    const std::int32_t h = sprite.height;
    return {{{at.x + 20, at.y + 20},
             {at.x + w - 30, at.y + 20},
             {at.x + 20, at.y + h - 25},
             {at.x + w - 25, at.y + h - 30}}};
}

bool anyInside(const Probes& probes, std::int32_t left, std::int32_t top, std::int32_t width,
               std::int32_t height) {
    return std::any_of(probes.begin(), probes.end(), [&](Point p) {
        return left < p.x && p.x < left + width && top < p.y && p.y < top + height;
    });
}

using Asteroids = std::array<Asteroid, asteroidCount>;

// Against the boxes as the last drawing left them.
bool hitByAsteroid(const Probes& probes, const Asteroids& asteroids) {
    return std::any_of(asteroids.begin(), asteroids.end(),
                       [&](const Asteroid& a) { return anyInside(probes, a.x, a.y, a.w, a.h); });
}

bool touchesBonus(const Probes& probes, Point bonus, const Sprite& sprite) {
    return anyInside(probes, bonus.x, bonus.y, sprite.width, sprite.height);
}

constexpr Point parked{1024, 768};

// Where one frame's fall leaves a bonus that was not spawned in it.
Point fallen(Point bonus, std::int32_t fallLimit) {
    return bonus.y < fallLimit ? Point{bonus.x, bonus.y + 5} : bonus;
}

bool spawnedAndFallen(Point bonus) {
    return 1 <= bonus.x && bonus.x <= 950 && 6 <= bonus.y && bonus.y <= 15;
}

// Every asteroid fell by the frame's speed or, from the last row on, came back near the top in
// a new column; each keeps as its box the part of it that was drawn on the screen.
void expectAsteroidsFell(const Asteroids& before, const AsteroidField& field) {
    const std::int32_t speed = field.fallSpeed;
    for (int i = 0; i < asteroidCount; ++i) {
        const Asteroid& was = before[i];
        const Asteroid& is = field.asteroids[i];
        EXPECT_TRUE(1 <= is.x && is.x <= 950) << "asteroid " << i + 1 << " column " << is.x;
        EXPECT_TRUE(1 <= is.y && is.y <= 767 + speed) << "asteroid " << i + 1 << " row " << is.y;
        if (was.y >= 768) {
            EXPECT_TRUE(1 <= is.y && is.y <= 30)
                << "asteroid " << i + 1 << " respawned at row " << is.y;
        } else {
            EXPECT_EQ(positionOf(is), (Point{was.x, was.y + speed})) << "asteroid " << i + 1;
        }
        const bool visible = is.y < 768;
        const int width = visible ? std::min(field.sprite->width, 1024 - is.x) : 0;
        const int height = visible ? std::min(field.sprite->height, 768 - is.y) : 0;
        EXPECT_EQ(is.w, width) << "asteroid " << i + 1 << " box";
        EXPECT_EQ(is.h, height) << "asteroid " << i + 1 << " box";
    }
}

void expectFreshField(const AsteroidField& field) {
    EXPECT_EQ(field.fallSpeed, 2);
    for (const Asteroid& a : field.asteroids) {
        EXPECT_TRUE(1 <= a.x && a.x <= 950 && 1 <= a.y && a.y <= 750) << positionOf(a);
    }
}

// What the outside world did in the frame about to be played.
struct FrameInput {
    std::int32_t frameMs;
    bool quit;
};

class FrameClock {
  public:
    FrameClock(const ScriptedPlatform& platform, const Script& script, std::int32_t startMs)
        : platform_(platform), quits_(script.quitRequests), startMs_(startMs) {}

    // The frame drains its events and reads the clock at the moment it starts.
    FrameInput next() {
        const std::int32_t now = platform_.nowMs();
        const auto delivered = static_cast<std::size_t>(
            std::upper_bound(quits_.begin(), quits_.end(), now) - quits_.begin());
        const bool quit = delivered > delivered_;
        delivered_ = delivered;
        return {now - startMs_, quit};
    }

  private:
    const ScriptedPlatform& platform_;
    const std::vector<std::int32_t>& quits_;
    std::int32_t startMs_;
    std::size_t delivered_ = 0;
};

struct Played {
    int games = 0;
    long frames = 0;
    std::int64_t playMs = 0;
};

// How often the rare things happened, so that a session shows what it has seen.
struct Seen {
    int escapes = 0;
    int quits = 0;
    int crashes = 0;
    int winners = 0;
    int hits = 0;
    int catches = 0;       // single-player
    int bonusContacts = 0; // a ship on the bonus in a frame of a match
    int pushes = 0;
    int spawns = 0;
};

Seen& operator+=(Seen& total, const Seen& more) {
    total.escapes += more.escapes;
    total.quits += more.quits;
    total.crashes += more.crashes;
    total.winners += more.winners;
    total.hits += more.hits;
    total.catches += more.catches;
    total.bonusContacts += more.bonusContacts;
    total.pushes += more.pushes;
    total.spawns += more.spawns;
    return total;
}

// One seed's session of games, from a fresh start, so that a seed replays alone as it ran
// among the others.
class RandomPlay {
  public:
    RandomPlay() {
        menu = makeMenuResources();
        assets.useShippedSprites();
    }

    void play(unsigned seed);
    const Seen& sawWhat() const { return seen; }

  private:
    static bool HasFailure() { return ::testing::Test::HasFailure(); }

    void expectOnlyTheMenusResources() {
        EXPECT_EQ(liveImageCount(), menu.images) << "images alive after the game";
        EXPECT_EQ(openFontCount(), menu.fonts) << "fonts open after the game";
    }

    void playSinglePlayerGame(const Script& script);
    void playMatch(const Script& script);

    AssetFolder assets;
    Rng rng;
    RandomPlayer player{rng};
    LiveResources menu{};
    Played singlePlayer;
    Played matches;
    Seen seen;
    std::int32_t clockMs = 1000; // virtual time runs on from game to game, and so do the seeds
};

void RandomPlay::playSinglePlayerGame(const Script& script) {
    ScriptedPlatform platform(script);
    SinglePlayerGameState game;
    startSinglePlayerGame(game);
    player.follow(game.ship, nullptr, game.bonus);
    expectFreshField(game.asteroids);
    EXPECT_EQ(positionOf(game.bonus), parked);
    EXPECT_EQ(positionOf(game.ship), (Point{530, 700}));
    Schedule scoreTimer{1000, 2000, unlimited};
    Schedule speedUpTimer{10001, 20000, 6};
    Schedule bonusTimer{10001, 20000, unlimited};
    FrameClock clock(platform, script, game.clock.startMs);

    for (int frame = 0; !game.finished && !HasFailure(); ++frame) {
        SCOPED_TRACE("single-player frame " + std::to_string(frame));
        const FrameInput input = clock.next();
        const Point ship = positionOf(game.ship);
        const Asteroids asteroids = game.asteroids.asteroids;
        const std::int32_t fallSpeed = game.asteroids.fallSpeed;
        const Point bonus = positionOf(game.bonus);
        const std::int32_t score = game.score;

        playSinglePlayerFrame(game);
        ++singlePlayer.frames;

        const Uint8* keys = heldKeys();
        const Point moved =
            steered(ship, game.ship.sprite, keys, SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT);
        EXPECT_EQ(positionOf(game.ship), moved) << "from " << ship;
        const Probes probes = singlePlayerProbes(moved, game.ship.sprite);

        const bool point = scoreTimer.firesAt(input.frameMs);
        const bool spedUp = speedUpTimer.firesAt(input.frameMs);
        const bool spawned = bonusTimer.firesAt(input.frameMs);
        EXPECT_EQ(game.asteroids.fallSpeed, fallSpeed + spedUp);
        expectAsteroidsFell(asteroids, game.asteroids);

        // The bonus is parked, falls or rests out of sight, or has just been spawned; a catch
        // parks it at once, so it is the one way from anywhere else to the parking place.
        const Point now = positionOf(game.bonus);
        bool caught = false;
        if (spawned) {
            caught = now == parked;
            EXPECT_TRUE(caught || spawnedAndFallen(now)) << "spawned to " << now;
            if (!caught) {
                EXPECT_FALSE(touchesBonus(probes, now, game.bonusSprite)) << "missed at " << now;
            }
        } else {
            const Point expected = fallen(bonus, 768);
            const bool touched = touchesBonus(probes, expected, game.bonusSprite);
            caught = touched;
            EXPECT_EQ(now, touched ? parked : expected) << "from " << bonus;
        }
        EXPECT_TRUE(now == parked || (1 <= now.x && now.x <= 950 && now.y <= 772)) << now;

        EXPECT_EQ(game.score, score + point + (caught ? 10 : 0));
        seen.catches += caught;
        seen.spawns += spawned;

        const bool crash = input.frameMs > 3000 && hitByAsteroid(probes, asteroids);
        EXPECT_EQ(game.explosionPos.has_value(), crash);
        if (crash && game.explosionPos) {
            EXPECT_EQ(positionOf(*game.explosionPos),
                      (Point{moved.x - game.ship.sprite.width / 2,
                             moved.y - game.ship.sprite.height / 2}));
        }
        const bool escape = keys[SDLK_ESCAPE] != 0;
        EXPECT_EQ(game.leftByEscape, escape);
        EXPECT_EQ(game.finished, escape || input.quit || crash);
        seen.crashes += crash;
        seen.escapes += escape;
        seen.quits += input.quit;

        // Four sprites, two labels and the score of this frame.
        EXPECT_EQ(liveImageCount(), menu.images + 7);
        EXPECT_EQ(openFontCount(), menu.fonts + 2);
    }
    singlePlayer.playMs += platform.nowMs() - game.clock.startMs;
    ++singlePlayer.games;
    endSinglePlayerGame(game);
    clockMs = platform.nowMs();
    expectOnlyTheMenusResources();
}

void RandomPlay::playMatch(const Script& script) {
    ScriptedPlatform platform(script);
    TwoPlayerGameState game;
    startTwoPlayerGame(game);
    player.follow(game.ship1, &game.ship2, game.bonus);
    expectFreshField(game.asteroids);
    EXPECT_EQ(positionOf(game.bonus), parked);
    EXPECT_EQ(positionOf(game.ship1), (Point{430, 700}));
    EXPECT_EQ(positionOf(game.ship2), (Point{630, 700}));
    Schedule countdownTimer{1001, 2000, unlimited};
    Schedule speedUpTimer{7001, 20000, 10};
    Schedule bonusTimer{3001, 14000, unlimited};
    FrameClock clock(platform, script, game.clock.startMs);

    for (int frame = 0; !game.finished && !HasFailure(); ++frame) {
        SCOPED_TRACE("match frame " + std::to_string(frame));
        const FrameInput input = clock.next();
        const Point ship1 = positionOf(game.ship1);
        const Point ship2 = positionOf(game.ship2);
        const Asteroids asteroids = game.asteroids.asteroids;
        const std::int32_t fallSpeed = game.asteroids.fallSpeed;
        const Point bonus = positionOf(game.bonus);
        const std::int32_t score1 = game.score1;
        const std::int32_t score2 = game.score2;
        const std::int32_t timeLeft = game.timeLeft;

        playTwoPlayerFrame(game);
        ++matches.frames;

        // Each ship goes where its own keys take it, and a push moves both ships 50 px apart
        // per touching edge, in opposite directions.
        const Uint8* keys = heldKeys();
        const Point moved1 =
            steered(ship1, game.ship1.sprite, keys, SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT);
        const Point moved2 =
            steered(ship2, game.ship2.sprite, keys, SDLK_w, SDLK_s, SDLK_d, SDLK_a);
        const Point push1{game.ship1.x - moved1.x, game.ship1.y - moved1.y};
        const Point push2{game.ship2.x - moved2.x, game.ship2.y - moved2.y};
        EXPECT_EQ(push1, (Point{-push2.x, -push2.y}))
            << "ship 1 from " << ship1 << ", ship 2 from " << ship2;
        for (std::int32_t step : {push1.x, push1.y}) {
            EXPECT_TRUE(step % 50 == 0 && std::abs(step) <= 100) << "push of " << step;
        }
        const Probes probes1 = twoPlayerProbes(moved1, game.ship1.sprite);
        const Probes probes2 = twoPlayerProbes(moved2, game.ship2.sprite);

        const bool countedDown = countdownTimer.firesAt(input.frameMs);
        const bool spedUp = speedUpTimer.firesAt(input.frameMs);
        const bool spawned = bonusTimer.firesAt(input.frameMs);
        EXPECT_EQ(game.timeLeft, timeLeft - countedDown);
        EXPECT_EQ(game.asteroids.fallSpeed, fallSpeed + spedUp);
        expectAsteroidsFell(asteroids, game.asteroids);

        // Never parked again: it falls to rest below the screen, or starts again at the top.
        const Point now = positionOf(game.bonus);
        if (spawned) {
            EXPECT_TRUE(spawnedAndFallen(now)) << "spawned to " << now;
        } else {
            EXPECT_EQ(now, fallen(bonus, 900)) << "from " << bonus;
        }
        EXPECT_TRUE((now.x == 1024 || (1 <= now.x && now.x <= 950)) && now.y <= 904) << now;

        const bool afterGrace = input.frameMs > 3000;
        const bool hit1 = afterGrace && hitByAsteroid(probes1, asteroids);
        const bool hit2 = afterGrace && hitByAsteroid(probes2, asteroids);
        const bool caught1 = touchesBonus(probes1, now, game.bonusSprite);
        const bool caught2 = touchesBonus(probes2, now, game.bonusSprite);
        EXPECT_EQ(game.score1, score1 - (hit1 ? 1 : 0) + (caught1 ? 10 : 0));
        EXPECT_EQ(game.score2, score2 - (hit2 ? 5 : 0) + (caught2 ? 10 : 0));
        seen.hits += hit1 + hit2;
        seen.bonusContacts += caught1 + caught2;
        seen.pushes += push1.x != 0 || push1.y != 0;
        seen.spawns += spawned;

        // The winner is decided on the scores as they stood before this frame's hits and catches.
        const bool decided = game.timeLeft < 0 && score1 != score2;
        EXPECT_EQ(game.hud.winnerText.surface != nullptr, decided);
        if (decided) {
            TextImage ahead =
                renderText(game.font, score1 > score2 ? "Spieler 1 gewinnt" : "Spieler 2 gewinnt");
            EXPECT_TRUE(sameImage(game.hud.winnerText.surface, ahead.surface))
                << "the winner's line after " << score1 << " to " << score2;
            releaseText(ahead);
        }
        const bool escape = keys[SDLK_ESCAPE] != 0;
        EXPECT_EQ(game.finished, escape || input.quit || decided);
        seen.winners += decided;
        seen.escapes += escape;
        seen.quits += input.quit;

        // Four sprites, three labels, the three numbers of this frame and perhaps the winner.
        EXPECT_EQ(liveImageCount(), menu.images + 10 + (decided ? 1 : 0));
        EXPECT_EQ(openFontCount(), menu.fonts + 1);
    }
    matches.playMs += platform.nowMs() - game.clock.startMs;
    ++matches.games;
    endTwoPlayerGame(game);
    clockMs = platform.nowMs();
    expectOnlyTheMenusResources();
}

void RandomPlay::play(unsigned seed) {
    rng.engine.seed(seed);
    while (singlePlayer.playMs + matches.playMs < sessionPlayMs && !HasFailure()) {
        // Matches run longer, so single-player games come more often.
        const bool match = rng.chance(0.35);
        Script script = randomScript(rng, clockMs);
        script.onDrain = [this](std::int32_t nowMs, Uint8* keys) { player.press(nowMs, keys); };
        SCOPED_TRACE("game " + std::to_string(singlePlayer.games + matches.games + 1) +
                     (match ? ", a match" : ", a single-player game"));
        if (match) {
            playMatch(script);
        } else {
            playSinglePlayerGame(script);
        }
    }
    std::cout << "random play, seed " << seed << ": " << singlePlayer.games
              << " single-player games (" << singlePlayer.playMs / 1000 << " virtual s, "
              << singlePlayer.frames << " frames), " << matches.games << " matches ("
              << matches.playMs / 1000 << " virtual s, " << matches.frames << " frames)\n"
              << "  ends: " << seen.escapes << " by Escape, " << seen.quits << " by quit request, "
              << seen.crashes << " crashes, " << seen.winners << " winners; " << seen.hits
              << " penalty hits, " << seen.catches << " single-player catches, "
              << seen.bonusContacts << " bonus contacts in matches, " << seen.spawns
              << " bonus spawns, " << seen.pushes << " pushes\n";
}

// Where each seed's test leaves what its session saw, for the test over the set; ctest names a
// fresh folder (tests/CMakeLists.txt). Unset: the test over the set plays every session itself.
const char* seenFolder() {
    return std::getenv("STERNREGEN_RANDOM_SEEN");
}

std::string seenFile(unsigned seed) {
    return std::string(seenFolder()) + "/seed-" + std::to_string(seed);
}

// Every count of Seen, in the files' order.
constexpr int Seen::*seenCounts[] = {&Seen::escapes,       &Seen::quits,  &Seen::crashes,
                                     &Seen::winners,       &Seen::hits,   &Seen::catches,
                                     &Seen::bonusContacts, &Seen::pushes, &Seen::spawns};
static_assert(sizeof(Seen) == std::size(seenCounts) * sizeof(int), "a count of Seen is missing");

void writeSeen(unsigned seed, const Seen& seen) {
    std::filesystem::create_directories(seenFolder());
    std::ofstream file(seenFile(seed));
    for (const auto count : seenCounts) {
        file << seen.*count << "\n";
    }
    ASSERT_TRUE(file.good()) << seenFile(seed);
}

bool readSeen(unsigned seed, Seen& seen) {
    std::ifstream file(seenFile(seed));
    for (const auto count : seenCounts) {
        file >> seen.*count;
    }
    return !file.fail();
}

// Each seed's session checks the rules in every frame, a test of its own so that the seeds run
// side by side.
class RandomPlaySession : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomPlaySession, KeepsTheRulesInEveryFrame) {
    SCOPED_TRACE("replay with STERNREGEN_RANDOM_SEED=" + std::to_string(GetParam()));
    RandomPlay session;
    session.play(GetParam());
    if (seenFolder() != nullptr && !HasFailure()) {
        writeSeen(GetParam(), session.sawWhat());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlaySession, ::testing::ValuesIn(sessionSeeds()));

// Over the set of seeds, every rare event must have come at least once, or the sessions did not
// test what they are for.
TEST(RandomPlayCoverage, EveryRareEventComesInSomeSession) {
    const std::vector<unsigned> seeds = sessionSeeds();
    if (seeds.size() == 1) {
        GTEST_SKIP() << "a replay of one session shows its figures, and need not meet every event";
    }
    Seen total;
    for (unsigned seed : seeds) {
        Seen seen;
        if (seenFolder() != nullptr) {
            ASSERT_TRUE(readSeen(seed, seen)) << "seed " << seed << " left no figures in "
                                              << seenFile(seed) << ": did its session pass?";
        } else {
            SCOPED_TRACE("replay with STERNREGEN_RANDOM_SEED=" + std::to_string(seed));
            RandomPlay session;
            session.play(seed);
            ASSERT_FALSE(HasFailure());
            seen = session.sawWhat();
        }
        total += seen;
    }
    const std::pair<const char*, int> events[] = {
        {"an end by Escape", total.escapes},
        {"an end by a quit request", total.quits},
        {"a single-player crash", total.crashes},
        {"a match's winner", total.winners},
        {"a penalty hit", total.hits},
        {"a single-player catch", total.catches},
        {"a ship on the bonus in a match", total.bonusContacts},
        {"a push", total.pushes},
        {"a bonus spawn", total.spawns},
    };
    for (const auto& [event, count] : events) {
        EXPECT_GT(count, 0) << "no session met " << event;
    }
}

} // namespace
