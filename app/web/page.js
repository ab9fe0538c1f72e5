// The page around the program: the figure's state in the page's address, the Share and Record
// controls beside the links, and the service worker that keeps the page for offline use. The
// program calls none of this; it runs once the program has shown its window (whirlixStarted).
"use strict";

var whirlixPage = (function() {
  // The address's fragment is the state as the program writes it: no character there needs
  // escaping, but one typed or pasted by hand may come escaped.
  var written = "";
  var syncTimer = 0;

  function takeString(pointer) {
    var text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return text;
  }
  function figureState() { return takeString(Module._PageFigureState()); }
  // "" when the figure is in the state now; else why not (which the program's box says).
  function openState(text) { return takeString(Module.ccall("PageSetFigureState", "number", ["string"], [text])); }

  function fragmentState() {
    var raw = location.hash.replace(/^#/, "");
    try {
      return decodeURIComponent(raw);
    } catch (error) {
      return raw;
    }
  }

  // The address follows the figure in place (never a new entry of the history), so a copied
  // address opens the same view.
  function writeState() {
    syncTimer = 0;
    var state = figureState();
    if (!state || state === written) return;
    written = state;
    history.replaceState(history.state, "", "#" + state);
  }
  // After each input, a moment later (the program has then taken it), at most one a moment.
  function soon() {
    if (!syncTimer) syncTimer = setTimeout(writeState, 100);
  }

  function say(text) {
    if (Module.pageMessage) Module.pageMessage(text);
  }

  // A short word on the control itself, then its own name again.
  function sayOnControl(button, text) {
    var name = button.dataset.name || button.textContent;
    button.dataset.name = name;
    button.textContent = text;
    clearTimeout(button.confirmTimer);
    button.confirmTimer = setTimeout(function() { button.textContent = name; }, 1500);
  }

  function share(button) {
    writeState();
    var address = location.href;
    var refused = function(error) {
      say("The address was not copied: the browser refused the clipboard (" +
          (error && error.message ? error.message : String(error)) + ").\n" + address);
    };
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      refused(new Error("this browser has no clipboard for the page"));
      return;
    }
    navigator.clipboard.writeText(address).then(function() { sayOnControl(button, "Copied"); }, refused);
  }

  // The Record control starts the window's recording as its Ctrl+R does, and while one runs it
  // shows how far it is and cancels it, as Escape does.
  var recording = false;
  function showRecording(event) {
    var button = document.getElementById("record");
    if (!button) return;
    recording = event.detail.running;
    button.textContent = recording ? "Cancel " + event.detail.percent + "%" : "Record";
    button.setAttribute("aria-pressed", recording ? "true" : "false");
  }

  function started() {
    var state = fragmentState();
    if (state) {
      // A wrong state is said once, by the program's box, and the figure stays as it starts.
      if (openState(state) !== "") history.replaceState(history.state, "", location.pathname + location.search);
    }
    writeState();
    ["keydown", "pointerup", "wheel", "touchend", "click"].forEach(function(type) {
      document.addEventListener(type, soon, {passive: true});
    });
    // While the figure spins, a few times a second.
    setInterval(writeState, 300);
    // An address edited by hand opens its state.
    window.addEventListener("hashchange", function() {
      var edited = fragmentState();
      if (edited && edited !== written && openState(edited) === "") writeState();
    });
    var controls = document.getElementById("page-controls");
    document.getElementById("share").addEventListener("click", function(e) { share(e.currentTarget); });
    document.getElementById("record").addEventListener("click", function() {
      Module.typeToForm(recording ? 0x1B : 0x12);
    });
    window.addEventListener("whirlixrecording", showRecording);
    controls.hidden = false;
  }

  // The page's files kept for offline use, from an address served over http(s) only.
  if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register("service-worker.js").catch(function(error) {
      console.warn("Whirlix will not work offline: " + error);
    });
  }

  return {started: started};
})();
