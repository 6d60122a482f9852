# The game's sources apart from the process entry, for the desktop build and the browser
# build alike. Paths are relative to this folder.
set(STERNREGEN_GAME_SOURCES
    app/display.cpp
    app/errors.cpp
    app/frame_cap.cpp
    app/game_end.cpp
    app/images.cpp
    app/main_menu.cpp
    app/platform.cpp
    app/render_path.cpp
    app/sdl_entry.cpp
    app/sprite.cpp
    app/text.cpp
    playfield/asteroid_field.cpp
    playfield/bonus.cpp
    playfield/game_clock.cpp
    playfield/game_random.cpp
    playfield/ship.cpp
    modes/single_player_game.cpp
    modes/two_player_game.cpp
)
list(TRANSFORM STERNREGEN_GAME_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
