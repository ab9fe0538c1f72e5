// The page's side of its recording jobs (RecordingWorker.cpp): each job a Web Worker running
// recording-worker.js, which posts its progress and then the GIF's bytes or why there are none.
// The page hears of each job's progress as a "whirlixrecording" event on its window, with
// {running, percent}, for its Record control.
mergeInto(LibraryManager.library, {
  $WebRecording: {
    jobs: {},
    next: 1,
    tell: function(job) {
      if (typeof window === "undefined" || typeof CustomEvent === "undefined") return;
      window.dispatchEvent(new CustomEvent("whirlixrecording",
                                           {detail: {running: !job.finished, percent: job.percent}}));
    },
    finish: function(job, failure, gif) {
      if (job.finished) return;
      job.finished = true;
      job.failure = failure;
      job.gif = gif || null;
      if (job.worker) job.worker.terminate();
      job.worker = null;
      WebRecording.tell(job);
    },
  },

  WebRecording_Start__deps: ["$WebRecording"],
  WebRecording_Start: function(state, width, height, ratio, pictures, commentState) {
    var id = WebRecording.next++;
    var job = {percent: 0, finished: false, failure: "", gif: null, worker: null};
    WebRecording.jobs[id] = job;
    WebRecording.tell(job);
    try {
      job.worker = new Worker("recording-worker.js");
      job.worker.onmessage = function(event) {
        var m = event.data;
        if (job.finished) return;
        if (typeof m.progress === "number") {
          job.percent = m.progress;
          WebRecording.tell(job);
        } else if (m.gif) {
          job.percent = 100;
          WebRecording.finish(job, "", new Uint8Array(m.gif));
        } else {
          WebRecording.finish(job, String(m.failure || "the recording's worker gave no reason"));
        }
      };
      job.worker.onerror = function(event) {
        event.preventDefault();
        WebRecording.finish(job, "the recording's worker failed: " + (event.message || "it could not start"));
      };
      job.worker.postMessage({state: UTF8ToString(state), width: width, height: height, ratio: ratio,
                              pictures: pictures, commentState: !!commentState});
    } catch (error) {
      WebRecording.finish(job, "the page could not start the recording's worker: " +
                          (error && error.message ? error.message : error));
    }
    return id;
  },

  WebRecording_Percent__deps: ["$WebRecording"],
  WebRecording_Percent: function(id) { var job = WebRecording.jobs[id]; return job ? job.percent : 0; },

  WebRecording_Finished__deps: ["$WebRecording"],
  WebRecording_Finished: function(id) { var job = WebRecording.jobs[id]; return !job || job.finished; },

  WebRecording_Failure__deps: ["$WebRecording", "$stringToNewUTF8"],
  WebRecording_Failure: function(id) {
    var job = WebRecording.jobs[id];
    return stringToNewUTF8(job ? job.failure : "the recording is gone");
  },

  WebRecording_GifSize__deps: ["$WebRecording"],
  WebRecording_GifSize: function(id) {
    var job = WebRecording.jobs[id];
    return job && job.gif ? job.gif.length : 0;
  },

  WebRecording_TakeGif__deps: ["$WebRecording"],
  WebRecording_TakeGif: function(id, gif) {
    var job = WebRecording.jobs[id];
    if (!job || !job.gif) return;
    HEAPU8.set(job.gif, gif);
    job.gif = null;
  },

  WebRecording_Cancel__deps: ["$WebRecording"],
  WebRecording_Cancel: function(id, failure) {
    var job = WebRecording.jobs[id];
    if (job) WebRecording.finish(job, UTF8ToString(failure));
  },

  WebRecording_End__deps: ["$WebRecording"],
  WebRecording_End: function(id, failure) {
    var job = WebRecording.jobs[id];
    if (!job) return;
    WebRecording.finish(job, UTF8ToString(failure));
    delete WebRecording.jobs[id];
  },
});
