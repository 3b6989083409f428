// The subjects as names, apart from their drawing: the command line (and its fuzzer) needs
// only these.
#include <cstdio>
#include <ostream>
#include <string>

#include "lab/lab_subjects.h"

int findLabSubject(std::string_view name) {
  for (int subject = 0; subject < labSubjectCount; ++subject) {
    if (name == labSubjects[subject].name) return subject;
  }
  return -1;
}

const char* labSubjectNames() {
  static const std::string names = [] {
    std::string joined;
    for (const LabSubjectInfo& subject : labSubjects) {
      if (!joined.empty()) joined += ", ";
      joined += subject.name;
    }
    return joined;
  }();
  return names.c_str();
}

void printLabSubjects(std::ostream& out) {
  out << "Subjects of the lab:\n";
  for (const LabSubjectInfo& subject : labSubjects) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-8s %s", subject.name, subject.summary);
    out << line << "\n";
  }
  out << std::flush;
}
