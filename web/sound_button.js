// The page's mute button: it switches the game's sound as key M does and shows the state,
// whichever of the two changed it. The page remembers nothing: every visit starts with sound.
(function () {
  var button = document.getElementById('sound');
  function show(on) {
    button.textContent = on ? 'Ton: an (M)' : 'Ton: aus (M)';
    button.setAttribute('aria-pressed', on ? 'false' : 'true');
  }
  show(true);
  Module.onSoundSwitched = show;
  button.addEventListener('click', function () {
    if (Module.calledRun) Module._sternregen_toggle_sound();
    // The keys stay with the game.
    Module.canvas.focus();
  });
})();
