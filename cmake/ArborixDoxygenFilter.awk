# The filter Doxygen reads the headers through (target docs). The headers describe declarations
# in // comments: on the line above a declaration, at the end of its line, or once above a group
# of declarations (the lines up to the next blank line). This turns them into Doxygen's own:
# /// for a comment line, ///< for a comment after a declaration, and each commented group
# inside a class into a member group, whose members share the group's description. The header's
# opening comment becomes its file's description.
#   awk -f ArborixDoxygenFilter.awk header.h
function close_group() {
  if (in_group) print "///@}"
  in_group = 0
  opening = 0
}
{
  line = $0
  is_comment = line ~ /^[ \t]*\/\//
  is_blank = line ~ /^[ \t]*$/
  is_boundary = line ~ /^[ \t]*(public|private|protected):/ || line ~ /^[ \t]*};/ || line ~ /^}/ || \
                line ~ /^[ \t]*(class|struct|enum|union)[ \t]/ || line ~ /^#/
  if (is_blank || is_boundary) close_group()
  if (is_comment) {
    # The opening comment tells what the header holds: the file's own page shows it.
    if (NR == 1) print "/// \\file"
    # An indented comment that starts a paragraph describes the group that follows it.
    if (!in_group && starts_paragraph && line ~ /^[ \t]+\/\//) opening = 1
    sub(/\/\/ /, "/// ", line)
    sub(/\/\/$/, "///", line)
    # Template arguments (KelVar<I>) are text, not HTML tags.
    escaped = ""
    while (match(line, /<[A-Za-z_]/)) {
      escaped = escaped substr(line, 1, RSTART - 1) "\\<"
      line = substr(line, RSTART + 1)
    }
    line = escaped line
    gsub(/#/, "\\#", line)  # #include in an example is no link
  } else if (!is_blank && !is_boundary) {
    if (opening) {
      print "///@{"
      in_group = 1
      opening = 0
    }
    if (match(line, /[;{}][ \t]*\/\/ /)) line = substr(line, 1, RSTART) " ///< " substr(line, RSTART + RLENGTH)
  }
  print line
  if (!is_comment) starts_paragraph = is_blank || is_boundary || line ~ /{[ \t]*$/
}
END { close_group() }
