// The question catalogue and the texts of the title, the introduction, the
// interludes, the help box, the prompts and the details entry.
#include "questionnaire/catalogue.h"

#include "hangul/text/text.h"

namespace catalogue {

const Question kQuestions[13] = {
    {0, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {0,
     {"1. 앞에 산이 보이기 시작합니다."_jh, "   어떤 산일까요?"_jh, "   1) 험하고 높은 산"_jh,
      "   2) 안개 낀 활화산"_jh, "   3) 경사진 구름지대"_jh}},
    {3,
     {"2. 동굴이 있읍니다."_jh, "   어떤 곳일까요?"_jh, "   1) 그다지 깊지 않은 작은 동굴"_jh, "   2) 지하 종유동굴"_jh,
      "   3) 터널"_jh}},
    {8,
     {"3. 동굴 안에 뭔가 살고 있는 것 같습니다."_jh, "   무엇일까요?"_jh, "   1) 용"_jh, "   2) 신선"_jh,
      "   3) 너구리"_jh}},
    {2,
     {"4. 호수가 있읍니다."_jh, "   어떤 호수 일까요?"_jh, "   1) 넓고 맑은 호수"_jh, "   2) 갈대가 난 늪"_jh,
      "   3) 숲속의 샘"_jh}},
    {7, {"5. 큰 동물이 나타 났읍니다."_jh, "   뭘까요?"_jh, "   1) 호랑이"_jh, "   2) 코끼리"_jh, "   3) 코뿔소"_jh}},
    {4,
     {"6. 오두막집 문을 두드리면 누가 나올까요?"_jh, nullptr, "   1) 마술장이 할머니"_jh, "   2) 친절한 나무꾼"_jh,
      "   3) 공원 관리인"_jh}},
    {5,
     {" 7. 강이 나타났읍니다."_jh, "    어떻게 건너면 좋을까요?"_jh, "   1) 작은 배로"_jh, "   2) 통나무 다리로"_jh,
      "   3) 콘크리트 다리로"_jh}},
    {1,
     {"8. 풀숲에서 뭔가 움직이고 있읍니다."_jh, "   뭘까요?"_jh, "   1) 사마귀"_jh, "   2) 개구리"_jh, "   3) 뱀"_jh}},
    {6,
     {"9. 어떤 사람들이 모여 있을 까요?"_jh, nullptr, "   1) 보이스카웃 단원들이 캠프 파이어를 하고 있다"_jh,
      "   2) 인디언들이 불을 둘러싸고 춤을 추고 있다"_jh, "   3) 사냥꾼들이 모닥불가에 모여 이야기를 하고 있다"_jh}},
    {0,
     {"10. 드디어 출구가 보이기 시작합니다."_jh, "    당신은 지금 누구와 함께 왔읍니까?"_jh, "   1) 혼자서"_jh,
      "   2) 두사람이서"_jh, "   3) 여러명이 함께"_jh}},
    {0,
     {"11. 겨우 도착한 곳은 어디 인가요?"_jh, nullptr, "   1) 남쪽 입구"_jh, "   2) 동쪽 입구"_jh,
      "   3) 서쪽 입구"_jh}},
    {0,
     {"12. 그 곳은 어디입니까?"_jh, nullptr, "   1) 입구와 같은 곳"_jh, "   2) 다른 문"_jh,
      "   3) 출구문이 보이지 않는다"_jh}},
};

const char* const kTitle = "OSSENDRA II";

// The makers' school, their club with its year group, and the club's two
// teams that made the program (the second directly under the first).
const char* const kCredits[4] = {
    "새빛 고등학교"_jh,
    "컴퓨터 동아리 Q&J 제3기"_jh,
    "만든이 : Q&J 프로그램 개발팀"_jh,
    "         Q&J 기획 및 글쓰기팀"_jh,
};

const char* const kIntroHeading = "당신의 성격을 아십니까? (II)"_jh;

// Lines 2-4 are evened to the same width with blanks between words.
const char* const kIntroLines[5] = {
    "1편에 이어 모험의 나라로 떠나는 여행이 다시 시작됩니다."_jh,
    "이번에는  혼자  떠나셔도  되고,  숲에서  만난  사람이나  요정과"_jh,
    "함께하셔도 좋습니다.  혼자 가는 분은 정신을 바짝 차리시고, 둘이"_jh,
    "가는 분은 서로 의논하며 나아가십시오. 지난번과 달리 이번 길에는"_jh,
    "어려운 곳이 많이 기다리고 있습니다. 자, 그럼 출발합니다."_jh,
};

// Each line is padded with blanks to the interlude's width.
const Interlude kCont1 = {19,
                          40,
                          {"많이 지치셨습니까? 잠시 쉬어 가겠습니다."_jh, "따뜻한 커피라도 한 잔 드실 시간입니다.  "_jh,
                           "저기 나무 사이로 작은 집이 보입니다.    "_jh}};
const Interlude kCont2 = {18,
                          40,
                          {"어느새 해가 서산으로 지고 있습니다.     "_jh, "이제 출구가 얼마 남지 않은 것 같습니다. "_jh,
                           "멀리 불빛이 보이고 사람 소리도 들립니다."_jh}};
const Interlude kEnd = {
    17,
    43,
    {"모두들 정말 수고하셨습니다.                "_jh, "이것으로 모험의 나라 여행이 끝났습니다.    "_jh,
     "이제부터 당신의 모험을 풀이해 드리겠습니다."_jh}};

const char* const kClubTab = " Q&J ";
const char* const kHelpEntries[3] = {
    "Q&J란‼ @C "_jh,
    "도움말  @H "_jh,
    "끝내기  @X "_jh,
};
const char* const kSpacePrompt = "스페이스바를 누르십시오..."_jh;
const char* const kReturnPrompt = "리턴키를 누르십시오..."_jh;
const char* const kPlayAgainPrompt = "다른 분도 하시겠습니까? [Y/N]"_jh;

const char* const kNamePrompt = "이  름 : "_jh;
const char* const kSexPrompt = "성  별 : "_jh;
const char* const kBloodPrompt = "혈액형 : "_jh;
const char* const kStatusFormat = "♣ 이 름 : %-8s   성 별 : %2s   혈액형 : %-2s형    Q&J 동아리가 만들었습니다"_jh;
const char* const kMakerNotice = "Q&J 동아리가 만들었습니다"_jh;

}  // namespace catalogue
