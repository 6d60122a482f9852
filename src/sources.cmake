# The game's sources apart from the process entry, for the desktop build and the browser
# build alike, by layer (ARCHITECTURE.md). Paths are relative to this folder.
set(STERNREGEN_GAME_SOURCES
    policy/compat_setting.cpp
    policy/focus_watch.cpp
    policy/frame_cap.cpp
    policy/gamepad.cpp
    policy/player_name.cpp
    policy/online_address.cpp
    policy/printable.cpp
    policy/utf8.cpp
    policy/render_path.cpp
    policy/ship_keys.cpp
    policy/start_folder.cpp
    policy/switch_setting.cpp
    policy/toggle_keys.cpp
    policy/video_driver_accepted.cpp
    policy/window_placement.cpp
    policy/whole_number.cpp
    policy/window_scale.cpp
    platform/errors.cpp
    platform/platform.cpp
    draw/bmp_claim.cpp
    draw/data_file.cpp
    draw/display.cpp
    draw/display_mode.cpp
    draw/images.cpp
    draw/sprite.cpp
    draw/text.cpp
    draw/video_driver.cpp
    draw/wav_header.cpp
    playfield/asteroid_field.cpp
    playfield/bonus.cpp
    playfield/game_clock.cpp
    playfield/game_random.cpp
    playfield/ship.cpp
    modes/game_end.cpp
    modes/game_pause.cpp
    modes/single_player_game.cpp
    modes/two_player_game.cpp
    shell/command_line.cpp
    shell/game_keeping.cpp
    shell/main_menu.cpp
    shell/online_match.cpp
    shell/online_screen.cpp
    shell/online_watch.cpp
    shell/play_game.cpp
    shell/replay_command.cpp
    shell/sdl_entry.cpp
    replay/digest.cpp
    replay/drain_coding.cpp
    replay/file_bytes.cpp
    replay/kept_games.cpp
    replay/recorder.cpp
    replay/replay_consistency.cpp
    replay/replay_file.cpp
    replay/replayer.cpp
    replay/utc_date.cpp
    net/lockstep.cpp
    net/meeting.cpp
    net/net_binding.cpp
    net/net_link.cpp
    net/watch_binding.cpp
    net/watch_feed.cpp
    net/wire.cpp
    sdl/pad_reading.cpp
    sdl/sdl_pads.cpp
    sdl/sdl_platform.cpp
    sdl/sound.cpp
    sdl/termination.cpp
    board/ranked_binding.cpp
)
list(TRANSFORM STERNREGEN_GAME_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
# What only the desktop has: the X display's connection and refresh rate, the window's name
# and icon, the process's end, the standard streams through C++'s iostreams, the watch on
# the kernel's device folder for new pads, whether a pad is still plugged in, the screen saver's
# switch, the WebSocket link of an online match, and the board's client over libcurl (the page
# asks the board through the browser).
set(STERNREGEN_DESKTOP_SOURCES
    board/board_answers.cpp
    board/board_client.cpp
    board/http_client.cpp
    board/ranked_play.cpp
    desktop/console.cpp
    desktop/display_connection.cpp
    desktop/display_refresh.cpp
    desktop/lit_pixels.cpp
    desktop/process_end.cpp
    desktop/replay_keys.cpp
    desktop/screen_saver.cpp
    desktop/standard_streams.cpp
    desktop/window_placement_x11.cpp
    desktop/websocket_link.cpp
    desktop/window_identity.cpp
    sdl/pad_presence.cpp
    sdl/pad_watch.cpp
)
list(TRANSFORM STERNREGEN_DESKTOP_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
