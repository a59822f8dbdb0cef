// Texture coordinates of a corner (0 to 1) within one frame of a sheet laid out in
// rows of `columns` frames, the first row at the top of the picture.
vec2 frame_uv(vec2 corner, float frame, float columns, float total) {
  columns = max(columns, 1.0);
  total = max(total, 1.0);
  float rows = ceil(total / columns);
  frame = clamp(floor(frame), 0.0, total - 1.0);
  float column = mod(frame, columns);
  float row = floor(frame / columns);
  return (vec2(column, rows - 1.0 - row) + corner) / vec2(columns, rows);
}
