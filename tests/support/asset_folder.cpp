/*
 * Builds a scratch directory with its own data folder, moves the process into it, and undoes both
 * on destruction. After the constructor, the methods use paths relative to that directory, so they
 * work only while it is the current one. Sprites are either painted in one colour here or copied
 * from the shipped data.
 */
#include "support/asset_folder.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

AssetFolder::AssetFolder() {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "sternregen-assets-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the real directory
    // name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
    fs::create_directory(fs::path(root_) / "data");
    fs::copy_file(fs::path(STERNREGEN_DATA_DIR) / "Oskalun.ttf",
                  fs::path(root_) / "data" / "Oskalun.ttf");
    // Must come before the first writeSprite, which saves to the relative path data/.
    fs::current_path(root_);
    writeSprite("Ship.bmp", 64, 64);
    writeSprite("Ship2.bmp", 64, 64);
    writeSprite("Asteroid.bmp", 48, 48);
    writeSprite("Explosion.bmp", 128, 128);
    writeSprite("Bonus.bmp", 32, 32);
}

AssetFolder::~AssetFolder() {
    // Leaves the directory before deleting it. The error_code overload keeps a failed deletion
    // from throwing out of the destructor.
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void AssetFolder::writeSprite(const std::string& name, int width, int height, int r, int g, int b) {
    SDL_Surface* image =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, r, g, b));
    SDL_SaveBMP(image, ("data/" + name).c_str());
    SDL_FreeSurface(image);
}

void AssetFolder::useQuietAsteroids() {
    writeSprite("Asteroid.bmp", 1, 1);
}

void AssetFolder::useQuietBonus() {
    writeSprite("Bonus.bmp", 1, 1);
}

void AssetFolder::useShippedSprites() {
    for (const char* name :
         {"Ship.bmp", "Ship2.bmp", "Asteroid.bmp", "Explosion.bmp", "Bonus.bmp"}) {
        fs::copy_file(fs::path(STERNREGEN_DATA_DIR) / name, fs::path("data") / name,
                      fs::copy_options::overwrite_existing);
    }
}

void AssetFolder::remove(const std::string& name) {
    fs::remove(fs::path("data") / name);
}

void AssetFolder::replaceWithDirectory(const std::string& name) {
    // create_directory does not replace an existing file, so the name has to be free first.
    remove(name);
    fs::create_directory(fs::path("data") / name);
}

void AssetFolder::writeFile(const std::string& name, const std::string& contents) {
    std::ofstream(fs::path("data") / name, std::ios::binary) << contents;
}
