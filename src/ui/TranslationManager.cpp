/*
 * Holds the game's words in English and Spanish in one constant table and serves those of the
 * language in force. Init picks the language once and copies its texts into the Translations map,
 * so Get is a plain search by key that knows nothing of languages. A change of language therefore
 * needs a new Init, and after it the labels have to take their texts again, since words already
 * copied into a label stay as they were. The generation, raised by each Init, lets the holder of
 * such a copy notice that it is out of date.
 */
#include "ui/TranslationManager.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

#include <fmt/format.h>

namespace game {
namespace {

// One row of the table: a key and its text in both languages. The rows are made of string
// literals, so the pointers stay valid for the whole run and nothing has to free them. Init builds
// strings from the key and one of the texts, so none of the three may be null; a row with its last
// text left out can still compile, with a null pointer in that place. A third language would need
// a field here, a text in each row, and more than the yes or no by which Init chooses.
struct Entry {
    // What Get is asked for, matched exactly, capitals included. It has to be unique in the table,
    // as Init drops a second row with the same key without a message. Renaming one means changing
    // its users too, such as "resumelevel" in ResumeOffer or the names in the settings panel's
    // kLanguageNameKeys.
    const char* key;
    // Used for every language that IsSpanish does not accept. Names in braces are not filled in
    // here: "resumelevel" leaves Get as "Resume {level}, round {round}/{rounds}", and ResumeOffer
    // puts in the values. A placeholder can be renamed only together with the code that fills it.
    const char* english;
    // Needs the same placeholder names as the English text, since the code that fills them does
    // not know which language it was given. Their order may differ, as fmt finds named arguments
    // by name.
    const char* spanish;
};

// clang-format off
constexpr Entry kTable[] = {
    {"play", "PLAY!", "¡JUEGA!"},
    {"howto", "HOW TO PLAY", "CÓMO JUGAR"},
    {"credits", "CREDITS", "CRÉDITOS"},
    {"follow", "FOLLOW US", "¡SÍGUENOS!"},
    {"world1", "World 1", "Mundo 1"},
    {"world2", "World 2", "Mundo 2"},
    {"powerups", "Power Ups", "Mejoras"},
    {"returntomenu", "Return to menu", "Volver al menú"},
    {"minutesupgrade", " minutes upgrade!", " minutos de mejora."},
    {"remaining", " remaining", " restantes."},
    {"damage", "Damage", "Ataque"},
    {"upgrademachinegun", "Upgrade machine gun", "Mejora ametralladora"},
    {"upgrademissile", "Upgrade missile launcher", "Mejora lanzamisiles"},
    {"upgradeantiair", "Upgrade anti air turret", "Mejora antiaéreo"},
    {"upgradelaser", "Upgrade laser turret", "Mejora torreta laser"},
    {"developers", "Developers", "Desarrolladores"},
    {"team", "Turret Defense team", "Equipo de Turret Defense"},
    {"sounds", "sounds", "Sonidos"},
    {"effects", "effects", "efectos"},
    {"music", "music", "música"},
    {"howtobasics", "How To Play: basics", "Instrucciones básicas"},
    {"howtogoal", "How To Play: goal", "Objetivos"},
    {"howtoturrets", "How To Play: turrets", "Torretas"},
    {"howtoutils", "How To Play: utils", "Utilidades"},
    {"howtoground", "How To Play: ground enemies", "Enemigos terrestres"},
    {"howtoair", "How To Play: air enemies", "Enemigos aéreos"},
    {"howtomousekeys", "Controls: mouse and keys", "Controles: ratón y teclado"},
    {"howtofocuspad", "Controls: focus and controller", "Controles: foco y mando"},
    {"howtochoices", "How To Play: choices", "Cómo jugar: decisiones"},
    {"choicesupgrade",
     "Tap a built turret.\nUpgrade: two tiers each\n(machine gun: {upgrade1}\nand {upgrade2} coins).\nSell: {refund} % back.",
     "Toca una torreta.\nMejorar: dos niveles\n(ametralladora: {upgrade1}\ny {upgrade2} monedas).\nVender: devuelve el {refund} %."},
    {"choicestarget",
     "Target: what it shoots.\nHold first, First, Last,\nStrongest or Closest.",
     "Objetivo: a quién dispara.\nFijar primero, Primero,\nÚltimo, Más fuerte\no Más cercano."},
    {"choicescall",
     "Call now (N), under Next:\nthe next round at once,\n{callcoins} coins for each\nsecond you do not wait.",
     "Llamar ya (N), bajo Próximo:\nla ronda siguiente ya,\n{callcoins} monedas por cada\nsegundo que no esperas."},
    // The controls, over two help pages so that each line keeps room to grow with the text size.
    {"mousekeyscontrols",
     "Left button: tap, choose, collect coins\nWheel or W / S: zoom in and out\n"
     "Drag with the left button: move the map\nReturn / Backspace: build or cancel\n"
     "Escape: back, pause and resume\nF: game speed 1x / 2x / 0.5x\n"
     "U: upgrade      T: target      N: call now",
     "Botón izquierdo: tocar, elegir, recoger monedas\nRueda o W / S: acercar y alejar\n"
     "Arrastrar con el botón izquierdo: mover el mapa\nIntro / Retroceso: construir o cancelar\n"
     "Escape: volver, pausar y reanudar\nF: velocidad del juego 1x / 2x / 0.5x\n"
     "U: mejorar      T: objetivo      N: llamar ya"},
    {"focuspadcontrols",
     "Tab or arrows: move the focus\nReturn or Space: press it\n"
     "In a level, arrows: move the cursor\nSpace: tap at the cursor\n"
     "Controller: d-pad or stick as the arrows\nA: press      B: back      Start: pause\n"
     "X: next      LB / RB: game speed\nF11: full screen      Ctrl+Q: quit",
     "Tab o flechas: mover el foco\nIntro o Espacio: pulsarlo\n"
     "En un nivel, flechas: mover el cursor\nEspacio: tocar en el cursor\n"
     "Mando: cruceta o palanca como las flechas\nA: pulsar      B: volver      Start: pausa\n"
     "X: siguiente      LB / RB: velocidad del juego\nF11: pantalla completa      Ctrl+Q: salir"},
    {"basics",
     "- tap \"build\" button.\n- select the turret.\n- place it wherever you want.\n- click \"ok\" to build.",
     "- Presiona \"construir\".\n- Selecciona la torreta.\n- Colócala donde quieras.\n- Presiona \"OK\" para construir."},
    {"goal",
     "- Pick coins to buy more turrets.\n- Kill all the enemies.\n- Don't let them complete their path.",
     "- Recolecta monedas para comprar torretas.\n- Elimina a todos los enemigos.\n- No les dejes llegar a su destino."},
    // The turret help texts: their figures are filled in from the turret templates when shown
    // (TurretHelpText), so they cannot drift from the turrets' real values.
    {"machinegun",
     "Machine gun:\n- target: ground\n- damage: {damage}\n- every {interval} s",
     "Ametralladora:\n- Tipo: tierra\n- Ataque: {damage}\n- Cada {interval} s"},
    {"missilelauncher",
     "Missile launcher:\n- target: ground\n- damage: {damage}\n- every {interval} s",
     "Lanzamisiles:\n- Tipo: tierra\n- Ataque: {damage}\n- Cada {interval} s"},
    // Each help text names its own turret (earlier builds showed "Missile launcher:" on these two).
    {"antiair",
     "Anti-air turret:\n- target: air\n- damage: {damage}\n- every {interval} s",
     "torreta antiaérea:\n- Tipo: aire\n- Ataque: {damage}\n- Cada {interval} s"},
    {"laserturret",
     "Laser turret:\n- target: ground\n- damage: {damage}\n- every {interval} s,\n  then ever faster",
     "torreta láser:\n- Tipo: tierra\n- Ataque: {damage}\n- Cada {interval} s,\n  cada vez antes"},
    {"coinrecollector",
     "Coin Recollector:\n- target: coins\n- picks coins in area\n- rate of recollect: 0.2",
     "recolector de monedas:\n- Tipo: monedas\n- Recolecta en área.\n- Cadencia: 0.2"},
    {"enemy1", "enemy 1:\n- health: 70\n- speed: 2", "enemigo 1:\n- vida: 70\n- Velocidad: 2"},
    {"enemy2", "enemy 2:\n- health: 140\n- speed: 1.4", "enemigo 2:\n- vida: 140\n- Velocidad: 1.4"},
    {"enemy3", "enemy 3:\n- health: 150\n- speed: 1.1", "enemigo 3:\n- vida: 150\n- Velocidad: 1.1"},
    {"tank", "tank:\n- health: 450\n- speed: 0.7", "tanque:\n- vida: 450\n- Velocidad: 0.7"},
    {"plane1", "plane 1:\n- health: 150\n- speed: 2", "avión 1:\n- vida: 150\n- Velocidad: 2"},
    {"plane2", "plane 2:\n- health: 250\n- speed: 1.9", "avión 2:\n- vida: 250\n- Velocidad: 1.9"},
    {"next", "next", "sig"},
    // The match HUD: the round label, the next-enemy box and the warning banner for each EnemyType.
    {"round", "Round", "Ronda"},
    {"nextenemy", "Next", "Próximo"},
    {"callround", "Call now", "Llamar ya"},
    {"enemywarning0", "Runners coming!\nMachine guns, missiles and lasers hit them.", "¡Llegan motoristas!\nAmetralladoras, misiles y láseres los alcanzan."},
    {"enemywarning1", "Soldiers coming!\nMachine guns, missiles and lasers hit them.", "¡Llegan soldados!\nAmetralladoras, misiles y láseres los alcanzan."},
    {"enemywarning2", "Armoured cars coming!\nMachine guns, missiles and lasers hit them.", "¡Llegan blindados!\nAmetralladoras, misiles y láseres los alcanzan."},
    {"enemywarning3", "Tanks coming!\nHeavy armour: lasers and missiles stop them.", "¡Llegan tanques!\nBlindaje pesado: láseres y misiles los detienen."},
    {"enemywarning4", "Aircraft coming!\nOnly anti-air turrets hit them.", "¡Llegan aviones!\nSolo las torretas antiaéreas los alcanzan."},
    {"hint0", "Tap the hammer to open the build menu.", "Toca el martillo para abrir el menú."},
    {"hint1", "Pick a turret you have the coins for.", "Elige una torreta que puedas pagar."},
    {"hint2", "Tap a free tile beside the road.", "Toca una casilla libre junto al camino."},
    {"hint3", "Tap OK to build it.", "Toca OK para construirla."},
    {"hint4", "Tap the coins that enemies drop.", "Toca las monedas que sueltan los enemigos."},
    {"enemywarning5", "Bombers coming!\nOnly anti-air turrets hit them.", "¡Llegan bombarderos!\nSolo las torretas antiaéreas los alcanzan."},
    {"build", "build", "construir"},
    {"cancel", "cancel", "cancela"},
    {"turretselector", "choose your turret", "selecciona una torreta"},
    {"selectormachinegun", "machine gun", "ametralladora"},
    {"selectormissile", "missile launcher", "lanzamisiles"},
    {"selectorantiair", "anti air turret", "torreta antiaérea"},
    {"selectorlaser", "laser turret", "torreta láser"},
    {"selectorcoin", "coin recollector", "recolector"},
    {"actualworld", "world", "mundo"},
    {"actuallevel", "level", "nivel"},
    {"resumebutton", "resume", "reanudar"},
    {"restartbutton", "restart", "reiniciar"},
    {"worldselectorbutton", "world selector", "selecciona mundo"},
    {"adpaneltitle", "Do you want to watch an ad to continue?", "¿Desea ver un anuncio para continuar?"},
    {"yesbutton", "Yes", "Sí"},
    {"continuebutton", "Continue?", "¿Continuar?"},
    {"losepaneltitle", "defeat", "Derrota"},
    {"mainmenubutton", "main menu", "Menú principal"},
    {"worldcompletedpaneltitle", "World completed!", "¡Mundo completado!"},
    {"nextlevelbutton", "Next Level", "Siguiente nivel"},
    {"winpaneltitle", "You win!", "¡Has ganado!"},
    {"privacy", "See Privacy Policy", "Ver Politica de privacidad"},
    // The turret panel.
    {"shotspersecond", "Shots/s", "Disparos/s"},
    {"range", "Range", "Alcance"},
    {"missilespeed", "Missile speed", "Vel. misiles"},
    {"sell", "Sell", "Vender"},
    {"upgrade", "Upgrade", "Mejorar"},
    {"turrettier", "Tier {tier}/{tiers}", "Nivel {tier}/{tiers}"},
    {"targetcaption", "Target", "Objetivo"},
    {"targethold", "Hold first", "Fijar primero"},
    {"targetfirst", "First", "Primero"},
    {"targetlast", "Last", "Último"},
    {"targetstrongest", "Strongest", "Más fuerte"},
    {"targetclosest", "Closest", "Más cercano"},
    // The report on the won and lost panels.
    {"reporttitle", "Level report", "Informe del nivel"},
    {"reportcollected", "Coins collected", "Monedas recogidas"},
    {"reportspent", "Coins spent", "Monedas gastadas"},
    {"reportleft", "Coins left", "Monedas restantes"},
    {"reportlives", "Lives lost", "Vidas perdidas"},
    {"reportrounds", "Rounds", "Rondas"},
    {"reporttime", "Time", "Tiempo"},
    {"reportturret", "Turret", "Torreta"},
    {"reporttier", "Tier", "Nivel"},
    {"reportkills", "Kills", "Bajas"},
    {"reportdamage", "Damage", "Daño"},
    {"reportmore", "+{count} more", "+{count} más"},
    {"reportnone", "No turret was built.", "No se construyó ninguna torreta."},
    // The settings screen. A language's name is written in that language in both tables.
    {"settings", "Settings", "Ajustes"},
    {"settingsmusic", "Music volume", "Volumen de la música"},
    {"settingseffects", "Effects volume", "Volumen de los efectos"},
    {"settingslanguage", "Language", "Idioma"},
    {"settingstextsize", "Text size", "Tamaño del texto"},
    {"settingsreducedmotion", "Reduced motion", "Menos movimiento"},
    {"settingsfullscreen", "Full screen", "Pantalla completa"},
    {"settingsreset", "Reset to defaults", "Valores por defecto"},
    {"languagedevice", "Device language", "Idioma del equipo"},
    {"languageenglish", "English", "English"},
    {"languagespanish", "Español", "Español"},
    // The main menu's offer to resume an interrupted level.
    {"resumelevel", "Resume {level}, round {round}/{rounds}", "Continuar {level}, ronda {round}/{rounds}"},
    {"newgame", "New game", "Nueva partida"},
    // The save notice (two lines each, to fit its box in both languages).
    {"noticeanothergame", "Another Turret Defense is running.\nThis game will not be saved.",
     "Hay otro Turret Defense abierto.\nEsta partida no se guardará."},
    {"noticeunreadable", "Your saved game could not be read.\nPlaying on without saving.",
     "No se pudo leer tu partida guardada.\nSe sigue jugando sin guardar."},
    {"noticesavefailed", "The game could not be saved.\nIt will be tried again.",
     "No se pudo guardar la partida.\nSe volverá a intentar."},
};
// clang-format on

}  // namespace

// Loads the words of the language in force, and can be run again whenever that changes. Pointers
// that Get returned earlier lead into the old contents and must not be used after this call. No
// label is touched here; the settings panel calls LoadTranslatedText::FillAll right afterwards for
// that.
void TranslationManager::Init() {
    // The old words must go first: emplace leaves a key that is already present as it is, so
    // without this a second Init would keep the former language.
    Translations = {};
    // Raised on every load, even if the language is the same as before. ResumeOffer remembers the
    // value its label was made with and makes the label again when the two differ.
    ++generation_;
    // The choice is made once for the whole table, so the map never holds a mixture of the two
    // languages.
    const bool spanish = IsSpanish(td::Application::Language());
    td::Debug::Log(spanish ? "Spanish loaded" : "English loaded");
    // The final size is known, so the map can make room once instead of growing while it is
    // filled. This follows the reset, which may give up the room held before.
    Translations.reserve(std::size(kTable));
    // Each row adds one entry. For "sell" the map gets "Vender" in Spanish and "Sell" otherwise;
    // the text not chosen stays in the table for a later load.
    for (const Entry& entry : kTable)
        Translations.emplace(entry.key, spanish ? entry.spanish : entry.english);
}

// Gives a pointer to the text inside the map, or null for a key that is not there, so callers have
// to check before they use it. The map keeps ownership: the text has to be copied by whoever needs
// it beyond the next Init, as labels do.
const std::string* TranslationManager::Get(std::string_view key) const {
    // The map is searched with a string, so the view is copied for the search.
    const auto found = Translations.find(std::string(key));
    if (found != Translations.end()) return &found->second;
    // A missing key is reported but does not stop the game; the caller decides what to show.
    // ResumeOffer hides its panel, while the settings panel leaves the label's present text. The
    // error is logged on every failed call, so a key that may be absent should not be asked for
    // each frame.
    td::Debug::LogError(fmt::format("The given key '{}' was not present in the translations.", key));
    return nullptr;
}

}  // namespace game
