/*
 * Holds the two sets of fixed texts, English and Spanish, as compile-time tables, and picks one by
 * the language name through isSpanish. The readers decode the chosen text from UTF-8 into a
 * QString. Any language name other than Spanish, in any letter case, gets English.
 */
#include "presentation/TestTexts.h"

#include "presentation/QuestionBank.h"

namespace kvd {

namespace {

// The texts are given by position: their order must match the fields of FixedTexts, from caption
// to readyHelp, or a text lands in the wrong field without any error. Texts that begin with a
// space can be joined after another help line with no separator.
constexpr FixedTexts English{
    "Question Presentation",
    "When ready press Enter to continue.",
    "Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 for previous question.",
    "Press enter to select this answer. Press Tab or Arrows to hear question again. Press F10 for previous "
    "question.",
    "Press enter to select this answer. Press F10 for previous question.",
    " Press F5 to hear the instructions again.",
    " Press F5 to hear the question and answers again.",
    " Press Up or Down to scroll, Ctrl+Plus or Ctrl+Minus to change the text size.",
    " Press Ctrl+Plus or Ctrl+Minus to change the text size.",
    "Presentation Note",
    "You have completed this part of the test. Press Enter to continue.",
    "You have completed the test. Thank you for your participation.\n\nPress Enter to continue.",
    "Press Enter to continue.",
    "Instructions",
    "Question",
    "Choose Answer",
    "Press the Enter key when ready to continue.",
    "Press Enter to continue.",
};

// These bytes are decoded as UTF-8, so the source must stay UTF-8 for the accents and the « »
// marks to show correctly.
constexpr FixedTexts Spanish{
    "Presentación de preguntas",
    "Oprima la tecla «Enter» para seguir.",
    "Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. Luego oprima la "
    "tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior.",
    "Oprima la tecla «Enter» para escoger esta respuesta. Oprima la tecla «Tab» o las teclas de flechas para "
    "oír la pregunta otra vez. Oprima la tecla «F10» para ver la pregunta anterior.",
    "Oprima la tecla «Enter» para escoger esta respuesta. Oprima la tecla «F10» para ver la pregunta "
    "anterior.",
    " Oprima la tecla «F5» para oír las instrucciones otra vez.",
    " Oprima la tecla «F5» para oír otra vez la pregunta y las respuestas.",
    " Oprima las teclas de flechas para mover el texto, o «Ctrl» y «+» o «-» para cambiar el tamaño de la "
    "letra.",
    " Oprima «Ctrl» y «+» o «-» para cambiar el tamaño de la letra.",
    "Nota de Presentación",
    "Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir.",
    "Usted ha terminado la prueba. Se le agradece su participación.\n\nOprima la tecla «Enter» para "
    "terminar.",
    "Oprima la tecla «Enter» para comenzar.",
    "Instrucciones",
    "Pregunta",
    "Escoja su respuesta",
    "Oprima la tecla «Enter» cuando esté listo para seguir.",
    "Oprima la tecla «Enter» para seguir.",
};

} // namespace

const FixedTexts& fixedTexts(bool spanish)
{
    // Both tables are static constants, so the returned reference stays valid for the whole run.
    return spanish ? Spanish : English;
}

QString readyPrompt(const QString& language)
{
    // For example, "SPANISH" or "spanish" gives "Oprima la tecla «Enter» cuando esté listo para
    // seguir.", and "English" gives "Press the Enter key when ready to continue."
    return QString::fromUtf8(fixedTexts(isSpanish(language)).readyPrompt);
}

QString readyHelp(const QString& language)
{
    return QString::fromUtf8(fixedTexts(isSpanish(language)).readyHelp);
}

} // namespace kvd
