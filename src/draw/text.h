#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

// Text rendered solid in red: only the glyphs cover the screen. A failed rendering is a null
// surface, which draws and releases as nothing.
struct TextImage {
    SDL_Surface* surface = nullptr;
};

// The buffer a shown number is formatted into before it is rendered.
using NumberBuffer = char[256];

constexpr SDL_Color textColour{255, 0, 0, 0};
constexpr int smallFontSize = 18;
constexpr int largeFontSize = 24;

// TTF_Init, or fatalError when it fails.
void initText();
// The game font "data/Oskalun.ttf" at the given point size, or fatalError.
TTF_Font* openGameFont(int pointSize);
void closeGameFont(TTF_Font* font);
int openFontCount();

TextImage renderText(TTF_Font* font, const char* text);
// A damaged font may open and still render nothing, or only empty glyphs. For the texts that
// must be seen (the menu's): renders text, and ends the process as for a font that cannot be
// loaded when the image is null or has not one lit pixel.
TextImage renderRequiredText(TTF_Font* font, const char* text);
// Formats value with "%d" into buffer, renders it and releases previous, the image it replaces.
TextImage renderNumber(TTF_Font* font, std::int32_t value, NumberBuffer& buffer,
                       TextImage previous);
void releaseText(TextImage& text);
