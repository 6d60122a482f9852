/*
 * Opens fonts and turns text into tracked images that go back through releaseText. A failed start
 * or a font that does not open ends the game; openFonts counts the fonts opened and not yet
 * closed.
 */
#include "app/text.h"

#include "app/errors.h"
#include "app/images.h"

#include <cstdio>

namespace {
int openFonts = 0;
}

void initText() {
    if (TTF_Init() == -1) {
        fatalError("Can't init TTF: \n");
    }
}

TTF_Font* openGameFont(int pointSize) {
    TTF_Font* font = TTF_OpenFont("data/Oskalun.ttf", pointSize);
    if (font == nullptr) {
        fatalError("Can't load font: \n");
    }
    ++openFonts;
    return font;
}

void closeGameFont(TTF_Font* font) {
    TTF_CloseFont(font);
    --openFonts;
}

int openFontCount() {
    return openFonts;
}

TextImage renderText(TTF_Font* font, const char* text) {
    return TextImage{trackImage(TTF_RenderText_Solid(font, text, textColour))};
}

// The previous image comes in by value, so the caller's own TextImage still points to the released
// surface and must be replaced by the result.
TextImage renderNumber(TTF_Font* font, std::int32_t value, NumberBuffer& buffer,
                       TextImage previous) {
    std::snprintf(buffer, sizeof buffer, "%d", value);
    TextImage image = renderText(font, buffer);
    releaseText(previous);
    return image;
}

void releaseText(TextImage& text) {
    releaseImage(text.surface);
    text.surface = nullptr;
}
