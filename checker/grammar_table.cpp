/*
 * Keeps a fixed table of grammar texts and hands them out by number, as copies. In each text `$`
 * parts the rules, `|` parts the alternatives of a rule, S is the start, and the other Latin
 * capitals name further rules, while the Tibetan letters stand for themselves. A capital has
 * meaning only inside its own text: O is a vowel in grammar 1 but the letter ད in grammar 15. The
 * table is constant and sits in the unnamed namespace, so GetGrammar is the one way to reach it,
 * and calls share no changing state and may come in any order.
 */
#include "checker/grammar_table.h"

#include <array>
#include <string_view>

namespace quillem {

namespace {

// The 36 grammars, in building order. Each derives one family of syllable
// shapes; the notation is read by CommonChar::Parser.
constexpr std::array<std::u16string_view, 36> kGrammars = {
    // 1
    u"S->ཀ|ཁ|ག|ང|ཅ|ཆ|ཇ|ཉ|ཏ|ཐ|ད|ན|པ|ཕ|བ|མ|ཙ|ཚ|ཛ|ཝ|ཞ|ཟ|འ|ཡ|ར|ལ|ཤ|ས|ཧ|ཨ|ཊ|ཋ|ཌ|ཎ|ཥ$S->ཀO|ཁO|གO|ངO|ཅO|ཆO|ཇO|ཉO|ཏO|ཐO|དO|ནO|པO|ཕO|བO|མO|ཙO|ཚO|ཛO|ཝO|ཞO|ཟO|འO|ཡO|རO|ལO|ཤO|སO|ཧO|ཨO|ཊO|ཋO|ཌO|ཎO|ཥO|གྷO|ཛྷO|ཌྷO|དྷO|བྷO$O->ཱ|ི|ུ|ེ|ོ",
    // 2
    u"S->རN|སX|ལY$N->ྐ|ྒ|ྔ|ྗ|ྙ|ྟ|ྡ|ྣ|ྦ|ྨ|ྩ|ྫ$N->ྐO|ྒO|ྔO|ྗO|ྙO|ྟO|ྡO|ྣO|ྦO|ྨO|ྩO|ྫO$X->ྐ|ྒ|ྔ|ྙ|ྟ|ྡ|ྣ|ྤ|ྦ|ྨ|ྩ$X->ྐO|ྒO|ྔO|ྙO|ྟO|ྡO|ྣO|ྤO|ྦO|ྨO|ྩO$Y->ྐ|ྒ|ྔ|ྕ|ྗ|ྟ|ྡ|ྤ|ྦ|ྷ$Y->ྐO|ྒO|ྔO|ྕO|ྗO|ྟO|ྡO|ྤO|ྦO|ྷO$O->ི|ུ|ེ|ོ",
    // 3
    u"S->ཀB|གB$B->ྱ|ྲ|ླ|ྭ|ྱO|ྲO|ླO|ྭO$S->ཁC$C->ྱ|ྲ|ྭ|ྱO|ྲO|ྭO$S->དD|ཧD$D->ྲ|ྭ|ྲO|ྭO$S->ཉE|ཚE|ཞE|ལE|ཤE$E->ྭ|ྭO$S->ཏF|ཐF$F->ྲ|ྲO$S->པG|ཕG|མG$G->ྱ|ྲ|ྱO|ྲO$S->ཟH|རH$H->ླ|ྭ|ླO|ྭO$S->སL$L->ྲ|ླ|ྲO|ླO$S->བM$M->ྱ|ྲ|ླ|ྱO|ྲO|ླO$S->ཧN$N->ྥ|ྥO$O->ི|ུ|ེ|ོ",
    // 4
    u"S->རB|སE$B->ྐC|ྒC|ྨC|ྩD$C->ྱ|ྱO$D->ྭ|ྭO$E->ྐF|ྒF|ྤF|ྦF|ྨF|ྣG$F->ྱ|ྲ|ྱO|ྲO$G->ྲ|ྲO$O->ི|ུ|ེ|ོ",
    // 5
    u"S->བB$B->སC|ལD|རE$C->ྐ|ྒ|ྔ|ྙ|ྟ|ྡ|ྣ|ྩ|ྐO|ྒO|ྔO|ྙO|ྟO|ྡO|ྣO|ྩO$D->ྟ|ྡ|ྟO|ྡO$E->ྐ|ྒ|ྔ|ྗ|ྙ|ྟ|ྡ|ྣ|ྩ|ྫ|ྐO|ྒO|ྔO|ྗO|ྙO|ྟO|ྡO|ྣO|ྩO|ྫO$O->ི|ུ|ེ|ོ",
    // 6
    u"S->དB|བC|མD|འE$B->མF|ཀG|གG|པG|བG$C->ཀH|ཟI|རI|སJ|གG$D->ཁG|གG$E->ཁG|གG|ཕG|བG|དK$F->ྱ|ྱO$G->ྱ|ྲ|ྱO|ྲO$H->ྱ|ྲ|ླ|ྱO|ྲO|ླO$I->ླ|ླO$J->ྲ|ླ|ྲO|ླO$K->ྲ|ྲO$O->ི|ུ|ེ|ོ",
    // 7
    u"S->བB$B->སC|རD$C->ྐE|ྒE$D->ྐF|ྒF$E->ྱ|ྲ|ྱO|ྲO$F->ྱ|ྱO$O->ི|ུ|ེ|ོ",
    // 8
    u"S->གB|དC|བD|མE|འF$B->ཅO|ཉO|ཏO|དO|ནO|ཙO|ཞO|ཟO|ཡO|ཤO|སO$C->ཀO|གO|ངO|པO|བO|མO$D->ཀO|གO|ཅO|ཏO|དO|ཙO|ཞO|ཟO|ཤO|སO$E->ཁO|གO|ངO|ཆO|ཇO|ཉO|ཐO|དO|ནO|ཚO|ཛO$F->ཁO|གO|ཆO|ཇO|ཐO|དO|ཕO|བO|ཚO|ཛO$O->ི|ུ|ེ|ོ",
    // 9
    u"S->གB|དC|བD|མE|འF$B->ཅH|ཉH|ཏH|དH|ནH|ཙH|ཞH|ཟH|ཡH|ཤH|སH|ཅG|ཉG|ཏG|དG|ནG|ཙG|ཞG|ཟG|ཡG|ཤG|སG$C->ཀH|གH|ངH|པH|བH|མH|ཀG|གG|ངG|པG|བG|མG$D->ཀH|གH|ཅH|ཏH|དH|ཙH|ཞH|ཟH|ཤH|སH|ཀG|གG|ཅG|ཏG|དG|ཙG|ཞG|ཟG|ཤG|སG$E->ཁH|གH|ངH|ཆH|ཇH|ཉH|ཐH|དH|ནH|ཚH|ཛH|ཁG|གG|ངG|ཆG|ཇG|ཉG|ཐG|དG|ནG|ཚG|ཛG$F->ཁH|གH|ཆH|ཇH|ཐH|དH|ཕH|བH|ཚH|ཛH|ཁG|གG|ཆG|ཇG|ཐG|དG|ཕG|བG|ཚG|ཛG$H->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས$G->ིH|ུH|ེH|ོH",
    // 10
    u"S->བB$B->སC|ལD|རE$C->ྐF|ྒF|ྔF|ྙF|ྟF|ྡF|ྣF|ྩF|ྐG|ྒG|ྔG|ྙG|ྟG|ྡG|ྣG|ྩG$D->ྟF|ྡF|ྟG|ྡG$E->ྐF|ྒF|ྔF|ྗF|ྙF|ྟF|ྡF|ྣF|ྩF|ྫF|ྐG|ྒG|ྔG|ྗG|ྙG|ྟG|ྡG|ྣG|ྩG|ྫG$F->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས$G->ིF|ུF|ེF|ོF",
    // 11
    u"S->དB|བC|མD|འE$B->མF|ཀG|གG|པG|བG$C->ཀH|ཟI|རI|སJ|གG$D->ཁG|གG$E->ཁG|གG|ཕG|བG|དK$F->ྱL|ྱM$G->ྱL|ྲL|ྱM|ྲM$H->ྱL|ྲL|ླL|ྱM|ྲM|ླM$I->ླL|ླM$J->ྲL|ླL|ྲM|ླM$K->ྲL|ྲM$M->ིL|ུL|ེL|ོL$L->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས",
    // 12
    u"S->བB$B->སC|རD$C->ྐE|ྒE$D->ྐF|ྒF$E->ྱG|ྲG|ྱH|ྲH$F->ྱG|ྱH$H->ིG|ུG|ེG|ོG$G->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས",
    // 13
    u"S->གB|དC|བD|མE|འF$B->ཅG|ཉG|ཏG|དG|ནG|ཙG|ཞG|ཟG|ཡG|ཤG|སG$C->ཀG|གG|ངG|པG|བG|མG$D->ཀG|གG|ཅG|ཏG|དG|ཙG|ཞG|ཟG|ཤG|སG$E->ཁG|གG|ངG|ཆG|ཇG|ཉG|ཐG|དG|ནG|ཚG|ཛG$F->ཁG|གG|ཆG|ཇG|ཐG|དG|ཕG|བG|ཚG|ཛG$G->ིH|ུH|ེH|ོH|གI|ངI|བI|མI|ནJ|རJ|ལJ$H->གI|ངI|བI|མI|ནJ|རJ|ལJ$I->ས$J->ད",
    // 14
    u"S->བB$B->སC|ལD|རE$C->ྐF|ྒF|ྔF|ྙF|ྟF|ྡF|ྣF|ྩF$D->ྟF|ྡF$E->ྐF|ྒF|ྔF|ྗF|ྙF|ྟF|ྡF|ྣF|ྩF|ྫF$F->ིG|ུG|ེG|ོG|གH|ངH|བH|མH|ནI|རI|ལI$G->གH|ངH|བH|མH|ནI|རI|ལI$H->ས$I->ད",
    // 15
    u"S->དB|བC|མD|འE$B->མF|ཀG|གG|པG|བG$C->ཀH|ཟI|རI|སJ|གG$D->ཁG|གG$E->ཁG|གG|ཕG|བG|དK$F->ྱL$G->ྱL|ྲL$H->ྱL|ྲL|ླL$I->ླL$J->ྲL|ླL$K->ྲL$L->ིM|ུM|ེM|ོM|གN|ངN|བN|མN|ནO|རO|ལO$M->གN|ངN|བN|མN|ནO|རO|ལO$N->ས$O->ད",
    // 16
    u"S->བB$B->སC|རD$C->ྐE|ྒE$D->ྐF|ྒF$E->ྱG|ྲG$F->ྱG$G->ིH|ུH|ེH|ོH|གI|ངI|བI|མI|ནJ|རJ|ལJ$H->གI|ངI|བI|མI|ནJ|རJ|ལJ$I->ས$J->ད",
    // 17
    u"S->ཀB|ཁB|གB|ངB|ཅB|ཆB|ཇB|ཉB|ཏB|ཐB|དB|ནB|པB|ཕB|བB|མB|ཙB|ཚB|ཛB|ཝB|ཞB|ཟB|འB|ཡB|རB|ལB|ཤB|སB|ཧB|ཨB$S->ཀC|ཁC|གC|ངC|ཅC|ཆC|ཇC|ཉC|ཏC|ཐC|དC|ནC|པC|ཕC|བC|མC|ཙC|ཚC|ཛC|ཝC|ཞC|ཟC|འC|ཡC|རC|ལC|ཤC|སC|ཧC|ཨC|ཊC$B->ིC|ུC|ེC|ོC$C->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས",
    // 18
    u"S->རB|ལC|སD$B->ྐE|ྒE|ྔE|ྗE|ྙE|ྟE|ྡE|ྣE|ྦE|ྨE|ྩE|ྫE|ྐF|ྒF|ྔF|ྗF|ྙF|ྟF|ྡF|ྣF|ྦF|ྨF|ྩF|ྫF$C->ྐE|ྒE|ྔE|ྕE|ྗE|ྟE|ྡE|ྤE|ྦE|ྷE|ྐF|ྒF|ྔF|ྕF|ྗF|ྟF|ྡF|ྤF|ྦF|ྷF$D->ྐE|ྒE|ྔE|ྙE|ྟE|ྡE|ྣE|ྤE|ྦE|ྨE|ྩE|ྐF|ྒF|ྔF|ྙF|ྟF|ྡF|ྣF|ྤF|ྦF|ྨF|ྩF$F->ིE|ུE|ེE|ོE$E->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས",
    // 19
    u"S->ཀB|གB|ཁC|དD|ཧD|ཉE|ཚE|ཞE|ལE|ཤE|ཏF|ཐF|པG|ཕG|མG|ཟH|རH|སI|བJ$B->ྭK|ྱK|ྲK|ླK|ྭL|ྱL|ྲL|ླL$C->ྭK|ྱK|ྲK|ྭL|ྱL|ྲL$D->ྭK|ྲK|ྭL|ྲL$E->ྭK|ྭL$F->ྲK|ྲL$G->ྱK|ྲK|ྱL|ྲL$H->ྭK|ླK|ྭL|ླL$I->ྲK|ླK|ྲL|ླL$J->ྱK|ྲK|ླK|ྱL|ྲL|ླL$K->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས$L->ིK|ུK|ེK|ོK",
    // 20
    u"S->རB|སC$B->ྐD|ྒD|ྨD|ྩE$C->ྐF|ྒF|ྤF|ྦF|ྨF|ྣG$D->ྱH|ྱI|$E->ྭH|ྭI$F->ྱH|ྲH|ྱI|ྲI$G->ྲH|ྲI$H->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས$I->ིH|ུH|ེH|ོH",
    // 21
    u"S->ཀB|ཁB|གB|ངB|ཅB|ཆB|ཇB|ཉB|ཏB|ཐB|དB|ནB|པB|ཕB|བB|མB|ཙB|ཚB|ཛB|ཝB|ཞB|ཟB|འB|ཡB|རB|ལB|ཤB|སB|ཧB|ཨB|དC|འD$B->ིE|ུE|ེE|ོE|གF|ངF|བF|མF$C->ིE|ུE|ེE|ོE$D->ིE|ུE|ེE|ོE|ངF|མF$E->གF|ངF|བF|མF$F->ས",
    // 22
    u"S->རB|ལC|སD$B->ྐE|ྒE|ྔE|ྗE|ྙE|ྟE|ྡE|ྣE|ྦE|ྨE|ྩE|ྫE$C->ྐE|ྒE|ྔE|ྕE|ྗE|ྟE|ྡE|ྤE|ྦE|ྷE$D->ྐE|ྒE|ྔE|ྙE|ྟE|ྡE|ྣE|ྤE|ྦE|ྨE|ྩE$E->ནF|རF|ལF|གG|ངG|བG|མG|ིH|ུH|ེH|ོH$F->ད$G->ས$H->ནF|རF|ལF|གG|ངG|བG|མG",
    // 23
    u"S->ཀB|གB|ཁC|དD|ཧD|ཉE|ཚE|ཞE|ལE|ཤE|ཏF|ཐF|པG|ཕG|མG|ཟH|རH|སI|བJ$B->ྭK|ྱK|ྲK|ླK$C->ྭK|ྱK|ྲK$D->ྭK|ྲK$E->ྭK$F->ྲK$G->ྱK|ྲK$H->ྭK|ླK$I->ྲK|ླK$J->ྱK|ྲK|ླK$K->ིL|ུL|ེL|ོL|ནM|རM|ལM|གN|ངN|བN|མN$L->ནM|རM|ལM|གN|ངN|བN|མN$M->ད$N->ས",
    // 24
    u"S->རB|སC$B->ྐD|ྒD|ྨD|ྩE$C->ྐF|ྒF|ྤF|ྦF|ྨF|ྣG$D->ྱH$E->ྭH$F->ྱH|ྲH$G->ྲH$H->ིI|ུI|ེI|ོI|ནJ|རJ|ལJ|གK|ངK|བK|མK$I->ནJ|རJ|ལJ|གK|ངK|བK|མK$J->ད$K->ས",
    // 25
    u"S->གB|དB|ཕC$B->ྲD$C->ྱD$D->ྭ",
    // 26
    u"S->ཧB$B->ྥC|ྥD$C->ིD|ུD|ེD|ོD$D->ག|ང|ད|ན|བ|མ|འ|ར|ལ|ས",
    // 27
    u"S->ཀB|ཁB|གB|ངB|ཅB|ཆB|ཇB|ཉB|ཏB|ཐB|དB|ནB|པB|ཕB|བB|མB|ཙB|ཚB|ཛB|ཝB|ཞB|ཟB|འB|ཡB|རB|ལB|ཤB|སB|ཧB|ཨB|ཊB|ཋB|ཌB|ཎB|ཥB|གྷB|ཛྷB|ཌྷB|དྷB|བྷB$B->ིC|ུC|ེC|ོC|འD$C->འD$D->ི|ུ|ེ|ོ|ང|མ$D->ིE|ུE|ེE|ོE$E->ར|ས|འF$F->ི|ོ|ང|མ",
    // 28
    u"S->རB|ལC|སD$B->ྐE|ྒE|ྔE|ྗE|ྙE|ྟE|ྡE|ྣE|ྦE|ྨE|ྩE|ྫE$C->ྐE|ྒE|ྔE|ྕE|ྗE|ྟE|ྡE|ྤE|ྦE|ྷE$D->ྐE|ྒE|ྔE|ྙE|ྟE|ྡE|ྣE|ྤE|ྦE|ྨE|ྩE$E->ིF|ུF|ེF|ོF|འG$F->འG$G->ི|ུ|ེ|ོ|ང|མ$G->ིH|ུH|ེH|ོH$H->ར|ས|འI$I->ི|ོ|ང|མ",
    // 29
    u"S->ཀB|གB|ཁC|དD|ཧD|ཉE|ཚE|ཞE|ལE|ཤE|ཏF|ཐF|པG|ཕG|མG|ཟH|རH|སI|བJ$B->ྭK|ྱK|ྲK|ླK$C->ྭK|ྱK|ྲK$D->ྭK|ྲK$E->ྭK$F->ྲK$G->ྱK|ྲK$H->ྭK|ླK$I->ྲK|ླK$J->ྱK|ྲK|ླK$K->ིL|ུL|ེL|ོL|འM$L->འM$M->ི|ུ|ེ|ོ|ང|མ$M->ིN|ུN|ེN|ོN$N->ར|ས|འQ$Q->ི|ོ|ང|མ",
    // 30
    u"S->རB|སC$B->ྐD|ྒD|ྨD|ྩE$C->ྐF|ྒF|ྤF|ྦF|ྨF|ྣG$D->ྱH$E->ྭH$F->ྱH|ྲH$G->ྲH$H->ིI|ུI|ེI|ོI|འJ$I->འJ$J->ི|ུ|ེ|ོ|ང|མ$J->ིK|ུK|ེK|ོK$K->ར|ས|འL$L->ི|ོ|ང|མ",
    // 31
    u"S->བB$B->སC|ལD|རE$C->ྐF|ྒF|ྔF|ྙF|ྟF|ྡF|ྣF|ྩF$D->ྟF|ྡF$E->ྐF|ྒF|ྔF|ྗF|ྙF|ྟF|ྡF|ྣF|ྩF|ྫF$F->ིG|ུG|ེG|ོG|འH$G->འH$H->ི|ུ|ེ|ོ|ང|མ$H->ིI|ུI|ེI|ོI$I->ར|ས|འJ$J->ི|ོ|ང|མ",
    // 32
    u"S->དB|བC|མD|འE$B->མF|ཀG|གG|པG|བG$C->ཀH|ཟI|རI|སJ|གG$D->ཁG|གG$E->ཁG|གG|ཕG|བG|དK$F->ྱL$G->ྱL|ྲL$H->ྱL|ྲL|ླL$I->ླL$J->ྲL|ླL$K->ྲL$L->ིM|ུM|ེM|ོM|འN$M->འN$N->ི|ུ|ེ|ོ|ང|མ$N->ིQ|ུQ|ེQ|ོQ$Q->ར|ས|འR$R->ི|ོ|ང|མ",
    // 33
    u"S->བB$B->སC|རD$C->ྐE|ྒE$D->ྐF|ྒF$E->ྱG|ྲG$F->ྱG$G->ིH|ུH|ེH|ོH|འI$H->འI$I->ི|ུ|ེ|ོ|ང|མ$I->ིJ|ུJ|ེJ|ོJ$J->ར|ས|འK$K->ི|ོ|ང|མ",
    // 34
    u"S->གB|དC|བD|མE|འF$B->ཅG|ཉG|ཏG|དG|ནG|ཙG|ཞG|ཟG|ཡG|ཤG|སG$C->ཀG|གG|ངG|པG|བG|མG$D->ཀG|གG|ཅG|ཏG|དG|ཙG|ཞG|ཟG|ཤG|སG$E->ཁG|གG|ངG|ཆG|ཇG|ཉG|ཐG|དG|ནG|ཚG|ཛG$F->ཁG|གG|ཆG|ཇG|ཐG|དG|ཕG|བG|ཚG|ཛG$G->ིH|ུH|ེH|ོH|འI$H->འI$I->ི|ུ|ེ|ོ|ང|མ$I->ིJ|ུJ|ེJ|ོJ$J->ར|ས|འK$K->ི|ོ|ང|མ",
    // 35
    u"S->གB|དB|ཕC$B->ྲD$C->ྱD$D->ྭE$E->ས|ར|འF$F->ི|ུ|ེ|ོ|ང|མ",
    // 36
    u"S->ཧB$B->ྥC$C->ིD|ུD|ེD|ོD|འE$D->འE$E->ི|ུ|ེ|ོ|ང|མ",
};

}  // namespace

// Returns the text of grammar n, counted from 1 like the numbers written above the entries. For
// example, 25 gives the text whose S leads to གB, དB or ཕC; B adds ྲ, C adds ྱ, and both go on to
// D, which adds ྭ, so it derives just གྲྭ, དྲྭ and ཕྱྭ. The number is nothing but the entry's
// place in the table: putting a new entry in the middle renumbers every one after it, while adding
// one at the end (and raising the array's size) leaves the old numbers as they are.
std::u16string GetGrammar(int n) {
    // A number outside the table gives an empty string, not an exception. No entry is empty, so a
    // caller can tell this answer from a real grammar, and can also count up from 1 until it
    // comes. The test has to stand before the lookup: 0 would turn into index -1, which as a
    // size_t is a huge offset, and operator[] does not check its bounds. The upper limit is read
    // from the array, so it follows when the table grows; the cast to int keeps the comparison
    // signed.
    if (n < 1 || n > static_cast<int>(kGrammars.size())) return {};
    // Grammar 1 is at index 0 and grammar 36 at index 35, hence the minus one. The entry is a view
    // of a string literal, and a string is made from a view only when asked for by name, so the
    // constructor is spelled out. The caller owns the copy and may change or keep it without
    // touching the table; each call copies the whole text again, so code that needs one grammar
    // often does better to hold on to it.
    return std::u16string(kGrammars[static_cast<std::size_t>(n - 1)]);
}

}  // namespace quillem
