#pragma once

#include <string>

// A scratch working directory with its own data/ folder, so a test decides which sprites the
// game finds and how big they are. Starts with plain sprites of the usual sizes and the real
// font; the previous working directory comes back when it goes.
class AssetFolder {
  public:
    AssetFolder();
    ~AssetFolder();
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    // data/<name> becomes a width x height image of one colour, keyed if it is (254, 254, 254).
    void writeSprite(const std::string& name, int width, int height, int r = 200, int g = 200,
                     int b = 200);
    // A quiet field: asteroids of 1 x 1 pixel, inside which no point lies, so that none ever
    // hits a ship and nothing ends or changes a game but what the test does.
    void useQuietAsteroids();
    // The same for the bonus: no ship ever touches it.
    void useQuietBonus();
    // The five sprites that ship with the game, in place of the plain ones.
    void useShippedSprites();
    void remove(const std::string& name);
    // data/<name> becomes an empty directory: there, but not a file that can be read.
    void replaceWithDirectory(const std::string& name);
    void writeFile(const std::string& name, const std::string& contents);

  private:
    std::string previous_;
    std::string root_;
};
