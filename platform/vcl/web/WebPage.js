// The page's side of the web backend (WebPage.h): the form and its canvas and links, the message
// box, text masks and downloads. Each element is known by the address of the object that stands
// for it; what happens to it goes back through _WebPageEvent(id, kind, a, b, c), kinds as in
// WebWindow.cpp, while the object lives.
mergeInto(LibraryManager.library, {
  $WebPage: {
    elements: {},
    messages: [],
    frames: 0,
    textCanvas: null,
    // The face of the labels in the picture: the platform's sans face, as on the desktop.
    textFont: function(px) { return px + "px 'DejaVu Sans', 'MS Sans Serif', Arial, sans-serif"; },
    rgb: function(color) {
      return "rgb(" + (color & 255) + "," + ((color >> 8) & 255) + "," + ((color >> 16) & 255) + ")";
    },
    send: function(id, kind, a, b, c) { if (WebPage.elements[id]) _WebPageEvent(id, kind, a | 0, b | 0, c | 0); },
    // The next message waiting, if the box is free.
    showNext: function() {
      var box = document.getElementById("message");
      if (!box || box.open || WebPage.messages.length === 0) return;
      var message = WebPage.messages.shift();
      box.querySelector("#message-title").textContent = message.title;
      box.querySelector("#message-text").textContent = message.text;
      box.showModal();
      box.querySelector("#message-ok").focus();
    },
  },

  WebPage_NewForm__deps: ["$WebPage"],
  WebPage_NewForm: function(id) {
    WebPage.elements[id] = document.getElementById("form");
    // Every typed character is the form's, wherever the focus is in the page, except while the
    // message box is open. Keys that type nothing (Tab, Enter, the arrows) keep their use in the
    // page: moving between the links and following them.
    document.addEventListener("keydown", function(e) {
      if (e.key.length !== 1 || e.isComposing) return;
      // Shortcuts are the browser's; a character typed with AltGr (which some systems report as
      // Ctrl and Alt) is a character.
      if ((e.ctrlKey || e.metaKey || e.altKey) && !e.getModifierState("AltGraph")) return;
      var box = document.getElementById("message");
      if (box && box.open) return;
      var code = e.key.charCodeAt(0);
      if (code > 255) return;  // no 8-bit character for it, and so no command
      e.preventDefault();
      WebPage.send(id, 1, code);
    });
    // The box closes by its OK button (its form's) or Escape; then the next message shows.
    var box = document.getElementById("message");
    if (box) box.addEventListener("close", function() { setTimeout(WebPage.showNext, 0); });
  },

  WebPage_SetCaption: function(text) { document.title = UTF8ToString(text); },

  WebPage_SetSize__deps: ["$WebPage"],
  WebPage_SetSize: function(id, width, height) {
    var s = WebPage.elements[id].style;
    s.width = width + "px";
    s.height = height + "px";
  },

  WebPage_Show__deps: ["$WebPage"],
  WebPage_Show: function(id, color) {
    var form = WebPage.elements[id];
    form.style.backgroundColor = WebPage.rgb(color);
    form.style.visibility = "visible";
    document.body.dataset.frames = String(WebPage.frames);
  },

  // A control of the form: kind 0 the drawing (a canvas), 1 a label (a link).
  WebPage_NewControl__deps: ["$WebPage"],
  WebPage_NewControl: function(formId, id, kind) {
    var form = WebPage.elements[formId];
    var e = document.createElement(kind === 0 ? "canvas" : "a");
    e.style.position = "absolute";
    if (kind === 0) {
      e.id = "picture";
      e.tabIndex = 0;
      e.setAttribute("role", "img");
      e.setAttribute("aria-label", "The spinning cube; type its keys, click to pause, the menu key for help");
      e.addEventListener("mousedown", function(ev) { if (ev.button === 0 || ev.button === 1) WebPage.send(id, 2, ev.button, ev.offsetX, ev.offsetY); });
      // The second click of a double click makes no click, as on the desktop.
      e.addEventListener("click", function(ev) { if (ev.button === 0 && ev.detail % 2 === 1) WebPage.send(id, 3); });
      // The right button, or the keyboard's menu key on the focused drawing.
      e.addEventListener("contextmenu", function(ev) {
        ev.preventDefault();
        WebPage.send(id, 2, 2, ev.offsetX, ev.offsetY);
      });
      form.prepend(e);  // beneath the labels
    } else {
      e.className = "link";
      e.target = "_blank";
      e.rel = "noopener";
      e.style.whiteSpace = "nowrap";
      e.addEventListener("click", function(ev) {
        // A plain click (or Enter) opens the address through the program, as on the desktop; a
        // click with a modifier or the middle button is the browser's.
        if (ev.button !== 0 || ev.ctrlKey || ev.metaKey || ev.shiftKey || ev.altKey) return;
        ev.preventDefault();
        WebPage.send(id, 3);
      });
      e.addEventListener("mouseenter", function() { WebPage.send(id, 4); });
      e.addEventListener("mouseleave", function() { WebPage.send(id, 5); });
      form.append(e);
    }
    WebPage.elements[id] = e;
  },

  // The form is the page's own element; a control goes with its object.
  WebPage_Remove__deps: ["$WebPage"],
  WebPage_Remove: function(id) {
    var e = WebPage.elements[id];
    delete WebPage.elements[id];
    if (e && e.id !== "form") e.remove();
  },

  WebPage_SetBounds__deps: ["$WebPage"],
  WebPage_SetBounds: function(id, left, top, width, height) {
    var e = WebPage.elements[id];
    var s = e.style;
    s.left = left + "px";
    s.top = top + "px";
    s.width = width + "px";
    s.height = height + "px";
    // The keyboard goes through the links in the order they are read: row by row, left to right.
    if (e.tagName === "A" && e.parentNode) {
      var links = Array.prototype.slice.call(e.parentNode.querySelectorAll("a"));
      links.sort(function(a, b) {
        return (parseInt(a.style.top, 10) || 0) - (parseInt(b.style.top, 10) || 0) ||
               (parseInt(a.style.left, 10) || 0) - (parseInt(b.style.left, 10) || 0);
      });
      links.forEach(function(link) { link.parentNode.append(link); });
    }
  },

  // A label's text in its face and colour, measured as it lays out.
  WebPage_SetLabel__deps: ["$WebPage"],
  WebPage_SetLabel: function(id, caption, color, fontPx, underline) {
    var e = WebPage.elements[id];
    e.textContent = UTF8ToString(caption);
    e.style.color = WebPage.rgb(color);
    e.style.font = fontPx + "px 'DejaVu Sans', 'MS Shell Dlg 2', Arial, sans-serif";
    e.style.lineHeight = "normal";
    e.style.textDecoration = underline ? "underline" : "none";
    e.style.width = "auto";
    e.style.height = "auto";
    var r = e.getBoundingClientRect();
    return (Math.ceil(r.width) << 16) | Math.ceil(r.height);
  },

  WebPage_SetLabelColor__deps: ["$WebPage"],
  WebPage_SetLabelColor: function(id, color) { WebPage.elements[id].style.color = WebPage.rgb(color); },

  WebPage_SetHint__deps: ["$WebPage"],
  WebPage_SetHint: function(id, href, hint) {
    var e = WebPage.elements[id];
    var address = UTF8ToString(href);
    if (address) e.href = address; else e.removeAttribute("href");
    // A link's tooltip is its whole address, as the page resolves it.
    e.title = address ? e.href : UTF8ToString(hint);
  },

  WebPage_SizeCanvas__deps: ["$WebPage"],
  WebPage_SizeCanvas: function(id, width, height) {
    var e = WebPage.elements[id];
    if (e.width !== width) e.width = width;
    if (e.height !== height) e.height = height;
  },

  WebPage_AskPaint__deps: ["$WebPage"],
  WebPage_AskPaint: function(id) {
    requestAnimationFrame(function() { WebPage.send(id, 6); });
  },

  // Rows of 0xAABBGGRR pixels (bytes red, green, blue, alpha) to (x, y) of the canvas.
  WebPage_PutPixels__deps: ["$WebPage"],
  WebPage_PutPixels: function(id, pixels, x, y, width, height) {
    var context = WebPage.elements[id].getContext("2d");
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), x, y);
    WebPage.frames += 1;
    document.body.dataset.frames = String(WebPage.frames);
  },

  WebPage_MeasureText__deps: ["$WebPage"],
  WebPage_MeasureText: function(text, px) {
    if (typeof document === "undefined") return 0;
    if (!WebPage.textCanvas) WebPage.textCanvas = document.createElement("canvas");
    var context = WebPage.textCanvas.getContext("2d", {willReadFrequently: true});
    context.font = WebPage.textFont(px);
    var m = context.measureText(UTF8ToString(text));
    var width = Math.max(1, Math.ceil(m.width));
    var height = Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
    return (width << 16) | height;
  },

  // The ink of the text in a cell of that size: one byte a pixel, 1 where the glyphs cover at
  // least half of it, so the text has no blended edge.
  WebPage_RenderText__deps: ["$WebPage"],
  WebPage_RenderText: function(text, px, width, height, ink) {
    var canvas = WebPage.textCanvas;
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext("2d", {willReadFrequently: true});
    context.clearRect(0, 0, width, height);
    context.font = WebPage.textFont(px);
    context.fillStyle = "#000";
    context.textBaseline = "alphabetic";
    var m = context.measureText(UTF8ToString(text));
    context.fillText(UTF8ToString(text), 0, Math.round(m.fontBoundingBoxAscent));
    var alpha = context.getImageData(0, 0, width, height).data;
    for (var i = 0; i < width * height; ++i) HEAPU8[ink + i] = alpha[i * 4 + 3] >= 128 ? 1 : 0;
  },

  // The desktop's lines end in CR LF; the page's in LF.
  WebPage_ShowMessage__deps: ["$WebPage"],
  WebPage_ShowMessage: function(title, text) {
    if (typeof document === "undefined") return;
    WebPage.messages.push({title: UTF8ToString(title), text: UTF8ToString(text).replace(/\r\n/g, "\n")});
    WebPage.showNext();
  },

  // Offers the bytes as a download of that name; gives null, or the browser's reason for
  // refusing (a string the caller frees).
  WebPage_Download__deps: ["$stringToNewUTF8"],
  WebPage_Download: function(name, bytes, length) {
    try {
      if (typeof document === "undefined") throw new Error("there is no page to download to");
      var file = UTF8ToString(name);
      var type = /\.gif$/i.test(file) ? "image/gif" : "application/octet-stream";
      var blob = new Blob([HEAPU8.slice(bytes, bytes + length)], {type: type});
      var url = URL.createObjectURL(blob);
      var link = document.createElement("a");
      link.href = url;
      link.download = file;
      link.hidden = true;
      document.body.append(link);
      link.click();
      link.remove();
      // The browser has taken the address once the click is handled; a minute later it is freed.
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      return 0;
    } catch (error) {
      return stringToNewUTF8(String(error && error.message ? error.message : error));
    }
  },

  // How long the last timer handler ran, kept for measuring (the last thousand).
  WebPage_FrameTime: function(ms) {
    if (typeof window === "undefined") return;
    var times = window.whirlixFrameTimes || (window.whirlixFrameTimes = []);
    if (times.length >= 1000) times.shift();
    times.push(ms);
  },
});
