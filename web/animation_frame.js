// The browser binding's flip waits here: the program sleeps until the browser's next
// animation frame, by which time the page shows what the program drew before it. While the
// page is hidden it sleeps on until the page is shown again, so that no frame is made unseen,
// and the time the page was hidden is kept for the binding's clock, which leaves it out.
mergeInto(LibraryManager.library, {
  $pageVisibility: {
    hiddenMs: 0,
    hiddenSince: null,
    waitingForShow: [],
    update: function() {
      var now = performance.now();
      if (document.hidden) {
        if (pageVisibility.hiddenSince === null) pageVisibility.hiddenSince = now;
        return;
      }
      if (pageVisibility.hiddenSince === null) return;
      pageVisibility.hiddenMs += now - pageVisibility.hiddenSince;
      pageVisibility.hiddenSince = null;
      var waiting = pageVisibility.waitingForShow;
      pageVisibility.waitingForShow = [];
      waiting.forEach(function(resume) { resume(); });
    },
    totalHiddenMs: function() {
      var since = pageVisibility.hiddenSince;
      return pageVisibility.hiddenMs + (since === null ? 0 : performance.now() - since);
    },
  },
  $pageVisibility__postset:
    "document.addEventListener('visibilitychange', pageVisibility.update); pageVisibility.update();",

  // The player leaving the page: its window losing the focus or its tab hidden. A page that
  // starts hidden or without the focus has not been left.
  $pageLeft: { left: false },
  $pageLeft__postset:
    "window.addEventListener('blur', function() { pageLeft.left = true; });" +
    "document.addEventListener('visibilitychange', function() {" +
    "  if (document.hidden) pageLeft.left = true;" +
    "});",
  sternregen_take_page_left__deps: ['$pageLeft'],
  sternregen_take_page_left: function() {
    var left = pageLeft.left;
    pageLeft.left = false;
    return left;
  },

  sternregen_hidden_ms__deps: ['$pageVisibility'],
  sternregen_hidden_ms: function() {
    return pageVisibility.totalHiddenMs();
  },

  sternregen_wait_for_animation_frame__deps: ['$Browser', '$Asyncify', '$pageVisibility'],
  sternregen_wait_for_animation_frame: function() {
    Asyncify.handleSleep(function(wakeUp) {
      var atNextFrame = function() {
        Browser.safeRequestAnimationFrame(function() {
          // The page learns that a frame of the program is on screen.
          if (Module['onFrameShown']) Module['onFrameShown']();
          wakeUp();
        });
      };
      if (document.hidden) {
        pageVisibility.waitingForShow.push(atNextFrame);
      } else {
        atNextFrame();
      }
    });
  },
});
