# A table with two rows that use a layer not below them: right uses left, of its own level,
# and under uses top, above it. The tree's includes follow the table as written; the check
# of the table is what must name them.
#
#   level layer    uses
set(MSAA_CUBE_LAYERS
  "0 base"
  "1 left     base"
  "1 right    base left"
  "1 under    top"
  "2 top      right")
