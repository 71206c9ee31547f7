// library.js -- JavaScript library of the web build: pulls in the Emscripten helpers that
// SDL's browser backend calls (its audio context resumes on the first touch or key).
mergeInto(LibraryManager.library, {
  captive_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  captive_link_sdl_helpers: function () {},
});
