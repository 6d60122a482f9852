# The game's sources apart from the process entry, for the desktop build and the browser
# build alike. Paths are relative to this folder.
set(STERNREGEN_GAME_SOURCES
    app/bmp_claim.cpp
    app/command_line.cpp
    app/display.cpp
    app/display_mode.cpp
    app/errors.cpp
    app/frame_cap.cpp
    app/game_end.cpp
    app/gamepad.cpp
    app/images.cpp
    app/main_menu.cpp
    app/platform.cpp
    app/printable.cpp
    app/render_path.cpp
    app/sdl_entry.cpp
    app/sdl_pads.cpp
    app/sound.cpp
    app/sprite.cpp
    app/termination.cpp
    app/text.cpp
    app/video_driver.cpp
    playfield/asteroid_field.cpp
    playfield/bonus.cpp
    playfield/game_clock.cpp
    playfield/game_random.cpp
    playfield/ship.cpp
    modes/single_player_game.cpp
    modes/two_player_game.cpp
)
list(TRANSFORM STERNREGEN_GAME_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
# What only the desktop has: the X display's connection, the window's name and icon, and the
# screen saver's switch.
set(STERNREGEN_DESKTOP_SOURCES
    app/display_connection.cpp
    app/screen_saver.cpp
    app/window_identity.cpp
)
list(TRANSFORM STERNREGEN_DESKTOP_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
