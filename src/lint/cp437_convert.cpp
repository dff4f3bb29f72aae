#include "lint/cp437_convert.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/dos_error.h"
#include "dos/shown_text.h"
#include "files/file_ops.h"
#include "files/whole_file.h"
#include "lint/cp437_convert_for_tests.h"
#include "lint/line_checks.h"
#include "os/cp437.h"

namespace bulletix::lint {

namespace {

// The findings of a conversion, where lint shows them.
void Report(const Cp437Conversion& conversion, FileFindings& findings) {
  for (const ConversionNote& note : conversion.notes) findings.warnAt(note.line, note.column, note.text);
}

}  // namespace

Conversion ConvertUtf8ToCp437(std::string_view utf8, FileFindings& findings) {
  Conversion conversion = bulletix::ConvertUtf8ToCp437(utf8);
  Report(conversion, findings);
  return conversion;
}

int ConvertFileToCp437(const ConvertRequest& request, LintOutput& output) {
  bool fromInput = request.input == kStandardStreamName;
  bool toOutput = !request.inPlace && request.output == kStandardStreamName;
  std::string inputName = fromInput ? "standard input" : request.input;
  std::string bytes;
  FileIdentity inputIdentity;
  Failure readError = fromInput ? ReadStandardInput(bytes) : ReadHostFile(request.input, bytes, &inputIdentity);
  if (readError) {
    if (readError.cause == Cause::kFileTooLarge) readError = FailWith(kDiskReadError, Cause::kTooLargeToRead);
    WriteError(output, inputName + ": cannot read: " + CauseText(readError));
    return 2;
  }
  // The file is replaced in one step (a link that leads to it stays a link),
  // and keeps its permissions.
  std::string target = request.inPlace ? request.input : request.output;
  std::string targetName = toOutput ? "standard output" : target;
  if (!request.inPlace && !fromInput && !toOutput) {
    if (IdentityOfHostPath(target) == inputIdentity) {
      WriteError(output, target +
                             " is the input file: --to-cp437 never writes over its input; use --in-place to "
                             "convert it where it is");
      return 2;
    }
  }
  // Standard output carries the converted text: the report goes with the errors.
  if (toOutput) output.reportOnErrorStream = true;

  FileFindings findings;
  findings.file = inputName;
  Conversion conversion = ConvertUtf8ToCp437(bytes, findings);
  // A file that holds no UTF-8 text is code page 437 already (or plain
  // ASCII): converted again, its box art would be damaged. In place it is not
  // touched at all; as OUT it is a copy.
  constexpr const char* kAlready = "no line holds UTF-8 text, so the file reads as code page 437 already: ";
  if (conversion.utf8Lines == 0 && request.inPlace) {
    WriteSummary(output, inputName, std::string(kAlready) + "left as it is");
    return 0;
  }
  if (toOutput) {
    if (Failure error = WriteWholeToStandardOutput(conversion.cp437)) {
      WriteError(output, "standard output: cannot write: " + CauseText(error));
      return 2;
    }
  } else if (Failure error = ReplaceHostFile(target, conversion.cp437)) {
    WriteError(output, target + ": cannot write: " + CauseText(error));
    return 2;
  }
  WriteFindings(output, findings);
  std::string summary;
  if (conversion.utf8Lines == 0) {
    summary = std::string(kAlready) + "copied unchanged to " + targetName;
  } else {
    summary = Counted(conversion.converted, "character", "characters") + " converted to code page 437";
    if (conversion.unmapped > 0)
      summary += ", " + std::to_string(conversion.unmapped) + " without a code page 437 form";
    if (conversion.keptLines > 0)
      summary += "; " + Counted(conversion.keptLines, "line", "lines") + " read as code page 437, kept as " +
                 (conversion.keptLines == 1 ? "it is" : "they are");
    summary += "; written to " + targetName;
  }
  WriteSummary(output, inputName, summary);
  return output.warnings > 0 ? 1 : 0;
}

}  // namespace bulletix::lint
