// Pixel size of one frame of a sheet laid out in rows of `columns` frames.
vec2 frame_pixels(vec2 pixels, float columns, float total) {
  columns = max(columns, 1.0);
  float rows = ceil(max(total, 1.0) / columns);
  return pixels / vec2(columns, rows);
}
