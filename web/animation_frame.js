// The browser binding's flip waits here: the program sleeps until the browser's next
// animation frame, by which time the page shows what the program drew before it.
mergeInto(LibraryManager.library, {
  sternregen_wait_for_animation_frame__deps: ['$Browser', '$Asyncify'],
  sternregen_wait_for_animation_frame: function() {
    Asyncify.handleSleep(function(wakeUp) {
      Browser.safeRequestAnimationFrame(wakeUp);
    });
  },
});
