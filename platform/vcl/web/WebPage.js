// The page's side of the web backend (WebPage.h): the form and its canvas and links, the message
// box, text masks and downloads. Each element is known by the address of the object that stands
// for it; what happens to it goes back through _WebPageEvent(id, kind, a, b, c, d), or with a
// fractional value through _WebPageValue(id, kind, value), kinds as in WebWindow.cpp, while the
// object lives.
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
    send: function(id, kind, a, b, c, d) {
      if (WebPage.elements[id]) _WebPageEvent(id, kind, a | 0, b | 0, c | 0, d | 0);
    },
    sendValue: function(id, kind, value) { if (WebPage.elements[id]) _WebPageValue(id, kind, +value); },
    // The keys that type nothing which the program takes, as TKey numbers them (Controls.h).
    viewKeys: {ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, PageUp: 4, PageDown: 5, Home: 6},
    // Reports to the form each change of the device pixel ratio (a zoom of the page, another
    // screen): the drawing has another size in the screen's pixels. A zoom resizes the page's
    // viewport too, and some browsers tell of the one and not the other.
    watchRatio: function(id) {
      var ratio = devicePixelRatio;
      var query = null;
      var check = function() {
        if (devicePixelRatio === ratio) return;
        ratio = devicePixelRatio;
        watch();
        WebPage.send(id, 11);
      };
      var watch = function() {
        if (query) query.removeEventListener("change", check);
        query = matchMedia("(resolution: " + ratio + "dppx)");
        query.addEventListener("change", check);
      };
      watch();
      window.addEventListener("resize", check);
    },
    // The drawing's pointer. The mouse (or a pen) comes as presses, moves and releases of the left
    // and middle buttons, the drawing holding the pointer from the press on, so the moves and the
    // release come to it wherever they are; the controls make the clicks and the drags of them.
    // The right button, or the keyboard's menu key, is a press of the right button. A finger comes
    // as touches, and nothing else is made of it: the browser's mouse events, its click and its
    // menu for a held finger are dropped, as the controls make the tap and the long press
    // themselves.
    attachPicture: function(e, id) {
      var held = {};      // the mouse buttons pressed on the drawing and not yet released
      var fingers = {};   // the fingers on the drawing, by pointer
      var touching = 0;
      // Where the pointer was pressed, in its own fractions of a pixel, for the mouse event that
      // follows with the place in whole pixels.
      var pressedAt = null;
      var at = function(ev) {
        var r = e.getBoundingClientRect();
        return [Math.floor(ev.clientX - r.left), Math.floor(ev.clientY - r.top)];
      };
      var fromTouch = function(ev) {
        return touching > 0 || !!(ev.sourceCapabilities && ev.sourceCapabilities.firesTouchEvents);
      };
      var touch = function(phase, ev) {
        if (phase === 0) {
          if (!fingers[ev.pointerId]) touching += 1;
          fingers[ev.pointerId] = true;
        } else if (!fingers[ev.pointerId]) {
          return;
        } else if (phase >= 2) {
          delete fingers[ev.pointerId];
          touching -= 1;
        }
        var p = at(ev);
        WebPage.send(id, 9, phase, ev.pointerId, p[0], p[1]);
      };
      var release = function(button, over) {
        if (!held[button]) return;
        delete held[button];
        WebPage.send(id, 7, button, over ? 1 : 0);
      };
      var releaseAll = function() { Object.keys(held).forEach(function(b) { release(Number(b), false); }); };
      // The page neither scrolls nor zooms for a finger on the drawing: each of its moves comes here.
      e.style.touchAction = "none";
      e.addEventListener("pointerdown", function(ev) {
        if (ev.pointerType === "touch") {
          // No mouse events follow, nor the focus they would bring, which is given here.
          ev.preventDefault();
          e.focus({preventScroll: true});
          touch(0, ev);
        } else {
          pressedAt = null;
          if (ev.button !== 0 && ev.button !== 1) return;
          e.setPointerCapture(ev.pointerId);
          pressedAt = at(ev);
        }
      });
      e.addEventListener("pointermove", function(ev) {
        if (ev.pointerType === "touch") return touch(1, ev);
        var p = at(ev);
        WebPage.send(id, 8, p[0], p[1]);
      });
      e.addEventListener("pointerup", function(ev) { if (ev.pointerType === "touch") touch(2, ev); });
      e.addEventListener("pointercancel", function(ev) {
        if (ev.pointerType === "touch") touch(3, ev);
        else releaseAll();
      });
      // A finger lifted while something else took it from the drawing (the help's modal box, which
      // a held finger opens) is lifted all the same.
      var lostFinger = function(ev) {
        if (ev.pointerType === "touch" && ev.target !== e) touch(ev.type === "pointerup" ? 2 : 3, ev);
      };
      window.addEventListener("pointerup", lostFinger, true);
      window.addEventListener("pointercancel", lostFinger, true);
      // The release comes before the hold ends; a hold ended otherwise releases what it held.
      e.addEventListener("lostpointercapture", function(ev) { if (ev.pointerType !== "touch") releaseAll(); });
      e.addEventListener("mousedown", function(ev) {
        if (fromTouch(ev) || (ev.button !== 0 && ev.button !== 1)) return;
        held[ev.button] = true;
        var p = pressedAt || at(ev);
        pressedAt = null;
        // The browser counts the presses: the second of a double click makes no click.
        WebPage.send(id, 2, ev.button, p[0], p[1], ev.button === 0 && ev.detail > 0 && ev.detail % 2 === 0);
      });
      // Over the drawing itself: not over a link above it, nor outside the page.
      e.addEventListener("mouseup", function(ev) {
        if (!fromTouch(ev)) release(ev.button, document.elementFromPoint(ev.clientX, ev.clientY) === e);
      });
      e.addEventListener("contextmenu", function(ev) {
        ev.preventDefault();
        if (ev.pointerType === "touch" || fromTouch(ev)) return;
        var p = at(ev);
        WebPage.send(id, 2, 2, p[0], p[1], 0);
      });
      // The wheel in notches away from the user: a mouse's notch is 100 pixels or 3 lines. With
      // Ctrl it is a trackpad's pinch (or the zoom the browser would make of it), by 1/e every
      // 100 pixels the fingers close. The page itself scrolls or zooms for neither.
      e.addEventListener("wheel", function(ev) {
        ev.preventDefault();
        if (ev.deltaY === 0) return;
        if (ev.ctrlKey) return WebPage.sendValue(id, 13, Math.exp(-ev.deltaY / 100));
        var perNotch = ev.deltaMode === 1 ? 3 : ev.deltaMode === 2 ? 1 : 100;
        WebPage.sendValue(id, 12, -ev.deltaY / perNotch);
      }, {passive: false});
    },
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
    // message box is open; so are the arrows, Page Up, Page Down and Home, which turn and zoom the
    // view instead of scrolling the page. The other keys that type nothing (Tab, Enter) keep their
    // use in the page: moving between the links and following them.
    document.addEventListener("keydown", function(e) {
      if (e.isComposing) return;
      var box = document.getElementById("message");
      if (box && box.open) return;
      if (Object.prototype.hasOwnProperty.call(WebPage.viewKeys, e.key)) {
        // With Ctrl, Alt or the system key they are the browser's.
        if (e.ctrlKey || e.metaKey || e.altKey) return;
        e.preventDefault();
        WebPage.send(id, 10, WebPage.viewKeys[e.key]);
        return;
      }
      // Escape is the window's too (it ends a recording), and stays the browser's as well.
      if (e.key === "Escape") return WebPage.send(id, 1, 0x1B);
      var altGraph = e.getModifierState("AltGraph");
      // Ctrl+C (Cmd+C on a Mac) copies the picture, as the window's Ctrl+C, unless text of the
      // page is selected: that is the browser's to copy.
      if ((e.ctrlKey || e.metaKey) && !e.altKey && !altGraph && (e.key === "c" || e.key === "C")) {
        var selection = window.getSelection();
        if (selection && !selection.isCollapsed && String(selection) !== "") return;
        e.preventDefault();
        return WebPage.send(id, 1, 0x03);
      }
      // Ctrl+R is the browser's reload: Alt+R records, as the window's Ctrl+R (by the key's
      // place, as a Mac's Option+R types another character).
      if (e.altKey && !e.ctrlKey && !e.metaKey && !altGraph && e.code === "KeyR") {
        e.preventDefault();
        return WebPage.send(id, 1, 0x12);
      }
      if (e.key.length !== 1) return;
      // Shortcuts are the browser's; a character typed with AltGr (which some systems report as
      // Ctrl and Alt) is a character.
      if ((e.ctrlKey || e.metaKey || e.altKey) && !altGraph) return;
      var code = e.key.charCodeAt(0);
      if (code > 255) return;  // no 8-bit character for it, and so no command
      e.preventDefault();
      WebPage.send(id, 1, code);
    });
    // The box closes by its OK button (its form's) or Escape; then the next message shows.
    var box = document.getElementById("message");
    if (box) box.addEventListener("close", function() { setTimeout(WebPage.showNext, 0); });
    WebPage.watchRatio(id);
    // The page's own controls (its Record control, say) type into the form as the keyboard does.
    Module["typeToForm"] = function(code) { WebPage.send(id, 1, code); };
    // And their messages are shown as the program's are.
    Module["pageMessage"] = function(text) {
      WebPage.messages.push({title: "Whirlix", text: String(text)});
      WebPage.showNext();
    };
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
      e.setAttribute("aria-label", "The spinning cube; type its keys, click to pause, drag or the arrows to turn " +
                     "it, the wheel or Page Up and Down to zoom, the menu key for help, Alt+R to record it, " +
                     "Ctrl+C to copy the picture");
      WebPage.attachPicture(e, id);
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

  WebPage_SetCursor__deps: ["$WebPage"],
  WebPage_SetCursor: function(id, cursor) {
    WebPage.elements[id].style.cursor = ["default", "grab", "grabbing"][cursor] || "default";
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
    // In a worker (the recording's) on an offscreen canvas, which draws text as the page's does.
    if (!WebPage.textCanvas) {
      if (typeof document !== "undefined") WebPage.textCanvas = document.createElement("canvas");
      else if (typeof OffscreenCanvas !== "undefined") WebPage.textCanvas = new OffscreenCanvas(1, 1);
      else return 0;
    }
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

  // The picture as a PNG the browser makes, put on its clipboard. The clipboard takes the PNG while
  // it is still being made, within the key press that asked for it; a refusal comes later, and is
  // shown as the program's messages are.
  WebPage_CopyPicture__deps: ["$WebPage", "$stringToNewUTF8"],
  WebPage_CopyPicture: function(pixels, width, height) {
    try {
      if (typeof document === "undefined") throw new Error("there is no page to copy from");
      if (!navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === "undefined") {
        throw new Error("this browser does not let the page put pictures on the clipboard");
      }
      var canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      var bytes = new Uint8ClampedArray(HEAPU8.slice(pixels, pixels + width * height * 4).buffer);
      canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
      var png = new Promise(function(resolve, reject) {
        canvas.toBlob(function(blob) {
          if (blob) resolve(blob); else reject(new Error("the browser could not make a PNG of the picture"));
        }, "image/png");
      });
      navigator.clipboard.write([new ClipboardItem({"image/png": png})]).catch(function(error) {
        WebPage.messages.push({title: "Whirlix",
                               text: "The picture was not copied: the browser refused the clipboard (" +
                                     (error && error.message ? error.message : String(error)) + ")."});
        WebPage.showNext();
      });
      return 0;
    } catch (error) {
      return stringToNewUTF8(String(error && error.message ? error.message : error));
    }
  },

  // How long the last timer handler ran, kept for measuring (the last
  // thousand), and when it began.
  WebPage_FrameTime: function(ms, interval) {
    if (typeof window === "undefined") return;
    var times = window.whirlixFrameTimes || (window.whirlixFrameTimes = []);
    if (times.length >= 1000) times.shift();
    times.push(ms);
    // And when it began, with its clock's interval, for the intervals between one clock's ticks.
    var ticks = window.whirlixTicks || (window.whirlixTicks = []);
    if (ticks.length >= 1000) ticks.shift();
    ticks.push([interval, performance.now() - ms]);
  },
});
