// The recording's Web Worker: loads the recorder's module (whirlix-recorder.js) and runs the one
// recording the page asks for, which posts its progress and its end (RecordingWorkerMain.cpp).
"use strict";
importScripts("whirlix-recorder.js");

var recorder = WhirlixRecorder({
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
});

onmessage = function(event) {
  var r = event.data;
  recorder.then(function(module) {
    module.ccall("RecordInWorker", null, ["string", "number", "number", "number", "number", "number"],
                 [r.state, r.width, r.height, r.ratio, r.pictures, r.commentState ? 1 : 0]);
  }).catch(function(error) {
    postMessage({failure: "the recording's worker failed: " + (error && error.message ? error.message : error)});
  });
};
