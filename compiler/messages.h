// The compiler's messages that tools explain or place, each written once: the
// parsers report them, and the tools that show diagnostics recognise them.
#ifndef VETRASC_COMPILER_MESSAGES_H_
#define VETRASC_COMPILER_MESSAGES_H_

namespace vetrasc::messages {

// The header.
inline constexpr char kExpectedParamList[] = "Expected token ParamList";
inline constexpr char kParamListSyntax[] =
    "Invalid syntax in parameter list: Proper format: ParamList Var1, Var2, ...;";
inline constexpr char kTooManyParams[] = "Too many user parameters are specified";
inline constexpr char kSameParamName[] = "Two parameters have the same name";
inline constexpr char kExpectedInput[] = "Expected token Input";
inline constexpr char kExpectedOutput[] = "Expected token Output";
inline constexpr char kInvalidInputType[] = "Invalid input type";  // for outputs too
inline constexpr char kInputSemicolon[] = "Expected semicolon at the end of the input type";
inline constexpr char kOutputSemicolon[] = "Expected semicolon at the end of the output type";
inline constexpr char kExpectedBeginScript[] = "Expected token BeginScript";

// The statements.
inline constexpr char kExpectedSemicolon[] = "Expected semicolon at end of line";
inline constexpr char kUnmatchedParenthesis[] =
    "Unable to find matching parenthesis before end of line";
inline constexpr char kInvalidTokenFound[] = "Invalid token found";
inline constexpr char kInvalidVariable[] = "Invalid variable found";
inline constexpr char kExpectedCallParenthesis[] = "Expected ( after function name";
inline constexpr char kUnexpectedEnd[] = "Unexpected end of script";

}  // namespace vetrasc::messages

#endif  // VETRASC_COMPILER_MESSAGES_H_
