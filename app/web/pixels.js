// SDL gives the canvas this many pixels per CSS pixel. The browser's ratio,
// so a phone or a high-DPI screen draws sharp, but never more than 4
// megapixels in all: past that a frame costs more than it shows.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1;
    var canvas = Module['canvas'];
    if (canvas) {
      var box = canvas.getBoundingClientRect();
      var area = box.width * box.height;
      var most = 4000000;
      if (area > 0 && area * ratio * ratio > most) ratio = Math.sqrt(most / area);
    }
    return ratio;
  }
});
