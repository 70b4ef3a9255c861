<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>CommandLine</name>
    <message>
        <source>使い方: poromuni [-h | --help | -v | --version | FILE | --verify FILE]
                 [-platform xcb などツールキットのオプション]</source>
        <translation>Usage: poromuni [-h | --help | -v | --version | FILE | --verify FILE]
                [-platform xcb and the toolkit’s other options]</translation>
    </message>
    <message>
        <source>ぽろむに: キーボードかゲームコントローラーで遊ぶパズルゲーム。オプションなしで起動すると
ウィンドウを開きます。</source>
        <translation>Poromuni: a puzzle game played with the keyboard or a game controller. Started with no
options, it opens its window.</translation>
    </message>
    <message>
        <source>この説明を表示して終わる</source>
        <translation>show this help and end</translation>
    </message>
    <message>
        <source>版を表示して終わる</source>
        <translation>show the version and end</translation>
    </message>
    <message>
        <source>ウィンドウを開き、リプレイ FILE (.poromuni-replay) を再生する</source>
        <translation>open the window and play the replay FILE (.poromuni-replay)</translation>
    </message>
    <message>
        <source>リプレイ FILE をウィンドウなしでもう一度遊び、モード、得点、スクロールと
最大消しを表示する。壊れているか記録どおりに進まないときは 0 以外で終わる</source>
        <translation>play the replay FILE again without a window and show its mode, score,
rises and biggest pop; end with a status other than 0 when the file is
damaged or the game does not play as it was recorded</translation>
    </message>
    <message>
        <source>ウィンドウシステム: xcb (X11) か wayland。省略するとデスクトップのもの</source>
        <translation>window system: xcb (X11) or wayland; the desktop’s own when left out</translation>
    </message>
    <message>
        <source>「%1」というオプションはありません</source>
        <translation>there is no option “%1”</translation>
    </message>
    <message>
        <source>「%1」の後にファイルを指定してください</source>
        <translation>give a file after “%1”</translation>
    </message>
    <message>
        <source>得点の記録を置けるフォルダーがないため、記録はゲームを終えるまでしか残りません。</source>
        <translation>No folder can take the score records, so they last only until you quit the game.</translation>
    </message>
    <message>
        <source>得点の記録: %1</source>
        <translation>Score records: %1</translation>
    </message>
    <message>
        <source>モード: %1</source>
        <translation>Mode: %1</translation>
    </message>
    <message>
        <source>得点: %1</source>
        <translation>Score: %1</translation>
    </message>
    <message>
        <source>スクロール: %1</source>
        <translation>Rises: %1</translation>
    </message>
    <message>
        <source>最大消し: %1</source>
        <translation>Biggest pop: %1</translation>
    </message>
    <message>
        <source>リプレイのファイル「%1」がありません</source>
        <translation>there is no replay file “%1”</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>キー:</source>
        <translation>Keys:</translation>
    </message>
    <message>
        <source>  矢印キー、テンキー、@ ; : ]   </source>
        <translation>  Arrow keys, keypad, @ ; : ]   </translation>
    </message>
    <message>
        <source>  Space を押しながら方向        </source>
        <translation>  Space held with a direction   </translation>
    </message>
    <message>
        <source>  Z X C V B N M を押している間  </source>
        <translation>  Z X C V B N M held down       </translation>
    </message>
    <message>
        <source>  一番下の段で Down             </source>
        <translation>  Down in the bottom row        </translation>
    </message>
    <message>
        <source>  Enter、Escape か P            </source>
        <translation>  Enter, Escape or P            </translation>
    </message>
    <message>
        <source>%1 を押しながら方向</source>
        <translation>%1 held with a direction</translation>
    </message>
    <message>
        <source>%1 を押している間</source>
        <translation>%1 held down</translation>
    </message>
    <message>
        <source>一番下の段で %1</source>
        <translation>%1 in the bottom row</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>カーソルを動かす</source>
        <translation>move the cursor</translation>
    </message>
    <message>
        <source>カーソルの下の塊を 1 マス押す</source>
        <translation>push the lump under the cursor one cell</translation>
    </message>
    <message>
        <source>塊を持ち上げる (Shift Chance を 1 つ使う)。離すと置く</source>
        <translation>lift the lump (uses one Shift Chance); let go to put it down</translation>
    </message>
    <message>
        <source>すぐにせり上げる (1 段 50 点)</source>
        <translation>raise the field at once (50 points a row)</translation>
    </message>
    <message>
        <source>ポーズ</source>
        <translation>pause</translation>
    </message>
    <message>
        <source>全画面と元の大きさを切り替える</source>
        <translation>switch between full screen and the window</translation>
    </message>
    <message>
        <source>ゲームコントローラー: 十字キーか左スティックで動かし、A で押す (Space)、X と B で持ち上げる</source>
        <translation>Game controller: the d-pad or the left stick moves, A pushes (Space), X and B lift</translation>
    </message>
    <message>
        <source>(Z と X)、Start でポーズ (Enter)、Back は Escape。</source>
        <translation>(Z and X), Start pauses (Enter), Back is Escape.</translation>
    </message>
    <message>
        <source>ゲームコントローラー:</source>
        <translation>Game controller:</translation>
    </message>
    <message>
        <source> %1 %2。</source>
        <translation> %1: %2.</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>十字キー左</source>
        <translation>D-pad left</translation>
    </message>
    <message>
        <source>十字キー上</source>
        <translation>D-pad up</translation>
    </message>
    <message>
        <source>十字キー右</source>
        <translation>D-pad right</translation>
    </message>
    <message>
        <source>十字キー下</source>
        <translation>D-pad down</translation>
    </message>
    <message>
        <source>左スティック左</source>
        <translation>left stick left</translation>
    </message>
    <message>
        <source>左スティック上</source>
        <translation>left stick up</translation>
    </message>
    <message>
        <source>左スティック右</source>
        <translation>left stick right</translation>
    </message>
    <message>
        <source>左スティック下</source>
        <translation>left stick down</translation>
    </message>
    <message>
        <source>左スティック押し込み</source>
        <translation>left stick press</translation>
    </message>
    <message>
        <source>右スティック押し込み</source>
        <translation>right stick press</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>ブロックを押す</source>
        <translation>Push</translation>
    </message>
    <message>
        <source>持ち上げる</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>決定</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>せり上げ</source>
        <translation>Fast rise</translation>
    </message>
    <message>
        <source>全画面</source>
        <translation>Full screen</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>ゲームオーバー</source>
        <translation>Game Over</translation>
    </message>
    <message>
        <source>200スクロール</source>
        <translation>200 Rises</translation>
    </message>
    <message>
        <source>最初から</source>
        <translation>Restarted</translation>
    </message>
    <message>
        <source>やめた</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>閉じた</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>%1 (ルール変更)</source>
        <translation>%1 (rules changed)</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>モード</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>得点</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>スクロール</source>
        <translation>Rises</translation>
    </message>
    <message>
        <source>最大消し</source>
        <translation>Biggest Pop</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>終わり方</source>
        <translation>Ending</translation>
    </message>
    <message>
        <source>%1 ゲーム、プレイ時間 %2</source>
        <translation>Games: %1, time played: %2</translation>
    </message>
    <message>
        <source>%1 の最高: %2</source>
        <translation>Best in %1: %2</translation>
    </message>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>見る</source>
        <translation>Watch</translation>
    </message>
    <message>
        <source>書き出す…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>リプレイを書き出す</source>
        <translation>Export Replay</translation>
    </message>
    <message>
        <source>ぽろむに-%1.poromuni-replay</source>
        <translation>poromuni-%1.poromuni-replay</translation>
    </message>
    <message>
        <source>ぽろむにのリプレイ (*.poromuni-replay)</source>
        <translation>Poromuni replays (*.poromuni-replay)</translation>
    </message>
    <message>
        <source>書き出せませんでした。</source>
        <translation>The replay could not be exported.</translation>
    </message>
    <message>
        <source>ゲーム (古い順)  ● 得点  ― これまでの最高</source>
        <translation>Games (oldest first)  ● Score  ― Best so far</translation>
    </message>
</context>
<context>
    <name>KeySettingsDialog</name>
    <message>
        <source>キー設定</source>
        <translation>Key Settings</translation>
    </message>
    <message>
        <source>操作を選んで「追加」を押し、新しいキーかゲームコントローラーのボタンを押してください。</source>
        <translation>Select an action, press “Add”, then press the new key or game controller button.</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>パッドのボタン</source>
        <translation>Pad buttons</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>外す</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>初期設定に戻す</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>ブロックを押す</source>
        <translation>Push</translation>
    </message>
    <message>
        <source>持ち上げる</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>決定</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>せり上げ (一番下の段で下)</source>
        <translation>Fast rise (Down in the bottom row)</translation>
    </message>
    <message>
        <source>全画面</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>十字キー左</source>
        <translation>D-pad left</translation>
    </message>
    <message>
        <source>十字キー上</source>
        <translation>D-pad up</translation>
    </message>
    <message>
        <source>十字キー右</source>
        <translation>D-pad right</translation>
    </message>
    <message>
        <source>十字キー下</source>
        <translation>D-pad down</translation>
    </message>
    <message>
        <source>左スティック左</source>
        <translation>left stick left</translation>
    </message>
    <message>
        <source>左スティック上</source>
        <translation>left stick up</translation>
    </message>
    <message>
        <source>左スティック右</source>
        <translation>left stick right</translation>
    </message>
    <message>
        <source>左スティック下</source>
        <translation>left stick down</translation>
    </message>
    <message>
        <source>左スティック押し込み</source>
        <translation>left stick press</translation>
    </message>
    <message>
        <source>右スティック押し込み</source>
        <translation>right stick press</translation>
    </message>
    <message>
        <source>キー: %1</source>
        <translation>Key: %1</translation>
    </message>
    <message>
        <source>パッド: %1</source>
        <translation>Pad: %1</translation>
    </message>
    <message>
        <source>「%1」に使うキーかパッドのボタンを押してください。</source>
        <translation>Press a key or pad button for “%1”.</translation>
    </message>
    <message>
        <source>このキーは使えません。</source>
        <translation>This key cannot be used.</translation>
    </message>
    <message>
        <source>「%1」を「%2」に割り当てました。</source>
        <translation>“%1” now does “%2”.</translation>
    </message>
    <message>
        <source>「%1」はもう「%2」に使われています。</source>
        <translation>“%1” is already used for “%2”.</translation>
    </message>
    <message>
        <source>「%1」にはキーが一つは要るので、「%2」は外せません。</source>
        <translation>“%1” needs at least one key, so “%2” cannot be removed.</translation>
    </message>
    <message>
        <source>外すキーかボタンを選んでください。</source>
        <translation>Select a key or button to remove.</translation>
    </message>
    <message>
        <source>「%1」を「%2」から外しました。</source>
        <translation>Removed “%1” from “%2”.</translation>
    </message>
    <message>
        <source>いつものキーとボタンに戻しました。</source>
        <translation>The game&apos;s own keys and buttons are back.</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>ﾒﾆｭｰ</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>最初から始める</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>ルール変更</source>
        <translation>Rule Changes</translation>
    </message>
    <message>
        <source>ブロックを動かしても上がらない</source>
        <translation>No Rise from Pushing Blocks</translation>
    </message>
    <message>
        <source>Shift Chanceを無制限に使える</source>
        <translation>Unlimited Shift Chances</translation>
    </message>
    <message>
        <source>ゲームオーバーにならない</source>
        <translation>No Game Over</translation>
    </message>
    <message>
        <source>上記を全て解除する</source>
        <translation>Clear All of the Above</translation>
    </message>
    <message>
        <source>全画面</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>おしまい</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>表示サイズ</source>
        <translation>View Size</translation>
    </message>
    <message>
        <source>等倍</source>
        <translation>1×</translation>
    </message>
    <message>
        <source>2倍</source>
        <translation>2×</translation>
    </message>
    <message>
        <source>3倍</source>
        <translation>3×</translation>
    </message>
    <message>
        <source>効果音</source>
        <translation>Sound Effects</translation>
    </message>
    <message>
        <source>鳴らす</source>
        <translation>On</translation>
    </message>
    <message>
        <source>鳴らさない</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>音量 %1%</source>
        <translation>Volume %1%</translation>
    </message>
    <message>
        <source>キー設定</source>
        <translation>Key Settings</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>履歴のデータベースが壊れていたので、「%1」と名前を変えて残し、新しい履歴を始めます。</source>
        <translation>The history database was damaged, so it is kept as “%1” and a new history begins.</translation>
    </message>
    <message>
        <source>履歴のデータベースは新しい版のぽろむにのものなので、「%1」と名前を変えて残し、新しい履歴を始めます。</source>
        <translation>The history database is a newer version’s of Poromuni, so it is kept as “%1” and a new history begins.</translation>
    </message>
    <message>
        <source>履歴のデータベースを作れないので、今回は履歴を残しません。</source>
        <translation>The history database cannot be made, so no history is kept this time.</translation>
    </message>
    <message>
        <source>履歴のデータベースをほかのプログラムが使っていて開けないので、終わったゲームは「%1」に取っておき、開けるようになったら履歴に入れます。</source>
        <translation>Another program is using the history database, so the games that end wait in “%1” and go into the history once it opens.</translation>
    </message>
    <message>
        <source>履歴のデータベースは読み取り専用なので、履歴は見られますが、終わったゲームは「%1」に取っておき、書き込めるようになったら履歴に入れます。</source>
        <translation>The history database is read-only: the history can be looked at, but the games that end wait in “%1” and go into it once it can be written.</translation>
    </message>
    <message>
        <source>ゲームを履歴に書き込めないので、「%1」に取っておき、書き込めるようになったら履歴に入れます。</source>
        <translation>The game cannot be written to the history, so it waits in “%1” and goes into the history once it can be written.</translation>
    </message>
    <message>
        <source>ゲームを履歴に書き込めず、「%1」に取っておくこともできなかったので、このゲームは履歴に残りません。</source>
        <translation>The game could be neither written to the history nor kept in “%1”, so it is not in the history.</translation>
    </message>
</context>
<context>
    <name>Screen</name>
    <message>
        <source>このリプレイは記録されたとおりに再生できません。</source>
        <translation>This replay does not play as it was recorded.</translation>
    </message>
    <message>
        <source>画面のプロパティの設定の詳細で、ディスプレイのフォントサイズを</source>
        <translation>In the display settings, set the font size</translation>
    </message>
    <message>
        <source>「小さいフォント」にして起動すると、本ゲームは適切に表示されます。</source>
        <translation>to “Small Fonts” and start again for the game to show properly.</translation>
    </message>
    <message>
        <source>ルールを変更している為､得点は入りません。</source>
        <translation>The rules are changed, so no score is kept.</translation>
    </message>
    <message>
        <source>フリーモード（ランダム）</source>
        <translation>Free Mode (Random)</translation>
    </message>
    <message>
        <source>フリーモード（固定）</source>
        <translation>Free Mode (Fixed)</translation>
    </message>
    <message>
        <source>200スクロールモード</source>
        <translation>200-Rise Mode</translation>
    </message>
    <message>
        <source>動かし方</source>
        <translation>How to Play</translation>
    </message>
    <message>
        <source>記録を見る</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>おしまい</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Enterキーを押してください。</source>
        <translation>Press the Enter key.</translation>
    </message>
    <message>
        <source>残り%1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>方向キー</source>
        <translation>Arrow keys</translation>
    </message>
    <message>
        <source>Spaceキー</source>
        <translation>Space key</translation>
    </message>
    <message>
        <source>Vキー</source>
        <translation>V key</translation>
    </message>
    <message>
        <source>Enterキー</source>
        <translation>Enter key</translation>
    </message>
    <message>
        <source>カーソル移動</source>
        <translation>Move the cursor</translation>
    </message>
    <message>
        <source>押しながらカーソルを動かすと</source>
        <translation>Hold it and move the cursor</translation>
    </message>
    <message>
        <source>ブロックを動かせる</source>
        <translation>to push the blocks</translation>
    </message>
    <message>
        <source>押してる間、ブロックを</source>
        <translation>While held, the blocks</translation>
    </message>
    <message>
        <source>持ち上げる</source>
        <translation>are lifted up,</translation>
    </message>
    <message>
        <source>Shift Chanceの回数だけ</source>
        <translation>once per Shift Chance</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>操作の説明</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>PAUSEを解除</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>記録を表示</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>やめる</source>
        <translation>End Game</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>フリーモードの記録</source>
        <translation>Free Mode Records</translation>
    </message>
    <message>
        <source>scroll</source>
        <translation>rises</translation>
    </message>
    <message>
        <source>poped</source>
        <translation>pop</translation>
    </message>
    <message>
        <source>200スクロールモードの記録</source>
        <translation>200-Rise Mode Records</translation>
    </message>
    <message>
        <source>Spaceキーを押して下さい。</source>
        <translation>Press the Space key.</translation>
    </message>
    <message>
        <source>フリーモードの記録を初期状態に戻しますか？</source>
        <translation>Reset the Free Mode records?</translation>
    </message>
    <message>
        <source>200スクロールモードの記録を初期状態に戻しますか？</source>
        <translation>Reset the 200-Rise Mode records?</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を作成します。</source>
        <translation>A new record of your scores is made.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録をロードできません。</source>
        <translation>The record of your scores could not be loaded.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を初期化します。</source>
        <translation>It starts anew.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を次のフォルダに保存できません。</source>
        <translation>The record of your scores cannot be saved in this folder:</translation>
    </message>
    <message>
        <source>記録はゲームを終了するまでの間だけ残ります。</source>
        <translation>The records last only until you quit the game.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録のファイルは読み取り専用です。</source>
        <translation>The file of your score records is read-only:</translation>
    </message>
    <message>
        <source>書き込みを許可すると次の保存から記録が残ります。それまで記録はゲームを終了するまでの間だけ残ります。</source>
        <translation>Allow writing to it and the records are kept from the next save on. Until then they last only until you quit the game.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を読み込めません。</source>
        <translation>The record of your scores cannot be read:</translation>
    </message>
    <message>
        <source>このファイルはそのままにして、今回の記録は保存しません。</source>
        <translation>The file is left as it is, and this time&apos;s records are not saved.</translation>
    </message>
    <message>
        <source>あと%1Scroll</source>
        <translation>Rises left: %1</translation>
    </message>
    <message>
        <source>SCORE</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Scroll</source>
        <translation>Rises</translation>
    </message>
    <message>
        <source>得点は入りません</source>
        <translation>Not scored</translation>
    </message>
    <message>
        <source>記録を初期化する</source>
        <translation>Reset Records</translation>
    </message>
    <message>
        <source>%1poped!</source>
        <translation>%1popped!</translation>
    </message>
    <message>
        <source>デモ</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>リプレイ</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>おわり</source>
        <translation>End</translation>
    </message>
    <message>
        <source>ファイルを読めません。そのファイルはありません。</source>
        <translation>The file cannot be read. There is no such file.</translation>
    </message>
    <message>
        <source>ファイルを読めません。途中の名前がフォルダではありません。</source>
        <translation>The file cannot be read. A name on its path is not a folder.</translation>
    </message>
    <message>
        <source>ファイルを読めません。シンボリックリンクが輪になっています。</source>
        <translation>The file cannot be read. Its symbolic links go round in a loop.</translation>
    </message>
    <message>
        <source>ファイルを読めません。ファイルかそのフォルダを開く許可がありません。</source>
        <translation>The file cannot be read. There is no permission to open it or its folder.</translation>
    </message>
    <message>
        <source>ファイルを読めません。ファイルではなくフォルダです。</source>
        <translation>The file cannot be read. It is a folder, not a file.</translation>
    </message>
    <message>
        <source>ファイルを読めません。ファイルではなくパイプです。</source>
        <translation>The file cannot be read. It is a pipe, not a file.</translation>
    </message>
    <message>
        <source>ファイルを読めません。ファイルではなくデバイスです。</source>
        <translation>The file cannot be read. It is a device, not a file.</translation>
    </message>
    <message>
        <source>ファイルを読めません。リプレイのファイルにしては大きすぎます。</source>
        <translation>The file cannot be read. It is too large for a replay file.</translation>
    </message>
    <message>
        <source>ファイルを読めません。読んでいる途中でエラーが起きました。</source>
        <translation>The file cannot be read. An error came up while reading it.</translation>
    </message>
    <message>
        <source>ファイルを読めません。</source>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>ぽろむに</source>
        <translation>Poromuni</translation>
    </message>
    <message>
        <source>これはぽろむにのリプレイではありません。</source>
        <translation>This is not a Poromuni replay.</translation>
    </message>
    <message>
        <source>リプレイのファイルが壊れています。</source>
        <translation>The replay file is damaged.</translation>
    </message>
    <message>
        <source>新しい版のぽろむにで作られたリプレイです。</source>
        <translation>This replay was made by a newer version of Poromuni.</translation>
    </message>
    <message>
        <source>ルールの違う版のぽろむにで作られたリプレイです。</source>
        <translation>This replay was made by a version of Poromuni with other rules.</translation>
    </message>
    <message>
        <source>このコピーはリプレイのファイルを再生しません</source>
        <translation>this copy plays no replay files</translation>
    </message>
    <message>
        <source>キー</source>
        <translation> key</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>poromuni: 設定「%1」のキーは使えません。この操作はいつものキーで遊びます: %2</source>
        <translation>poromuni: a key setting in “%1” cannot be used; that action keeps the game&apos;s own keys: %2</translation>
    </message>
</context>
<context>
    <name>StandardError</name>
    <message>
        <source>ファイルではありません</source>
        <translation>it is not a file</translation>
    </message>
    <message>
        <source>名前を変えてよけられません</source>
        <translation>it cannot be renamed out of the way</translation>
    </message>
    <message>
        <source>ほかのプログラムが使っています</source>
        <translation>another program is using it</translation>
    </message>
    <message>
        <source>開けません</source>
        <translation>it cannot be opened</translation>
    </message>
    <message>
        <source>読み取り専用です</source>
        <translation>it is read-only</translation>
    </message>
    <message>
        <source>「%1」</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>履歴%1を開けません (%2)。このゲームの間のゲームは履歴に残りません</source>
        <translation>cannot open the history %1 (%2); the games of this run are not kept in it</translation>
    </message>
    <message>
        <source>履歴%1は読み取り専用です。見ることはでき、ゲームは書き込めるようになるまで%2に取っておきます</source>
        <translation>the history %1 is read-only; it can be looked at, and games wait in %2 until it can be written</translation>
    </message>
    <message>
        <source>履歴%1をほかのプログラムが使っています。ゲームは開けるようになるまで%2に取っておきます</source>
        <translation>another program is using the history %1; games wait in %2 until it opens</translation>
    </message>
    <message>
        <source>%1は取っておいたゲームではないので、そのままにします</source>
        <translation>%1 is not a game kept aside, so it is left as it is</translation>
    </message>
    <message>
        <source>ゲームを履歴%1に書き込めません (%2)。履歴に入れられるようになるまで%3に取っておきます</source>
        <translation>cannot write the game to the history %1 (%2); it waits in %3 until it can go in</translation>
    </message>
    <message>
        <source>ゲームを履歴%1に書き込めません (%2)。%3に取っておくこともできないので (%4)、このゲームは残りません</source>
        <translation>cannot write the game to the history %1 (%2), nor keep it in %3 (%4), so the game is not kept</translation>
    </message>
    <message>
        <source>フォルダーでないものがその場所にあります</source>
        <translation>something that is not a folder stands there</translation>
    </message>
    <message>
        <source>プレイヤー自身のフォルダーではありません</source>
        <translation>it is not the player’s own folder</translation>
    </message>
    <message>
        <source>設定「%1」を読めません (%2)。ファイルはそのままにし、選んだ設定はゲームを終えるまで覚えておきます</source>
        <translation>cannot read the settings “%1” (%2); the file is left as it is, and the settings chosen hold until you quit the game</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>ファイルの確認</source>
        <translation>checking the file</translation>
    </message>
    <message>
        <source>ファイルの確認 (読み取り専用)</source>
        <translation>checking the file (read-only)</translation>
    </message>
    <message>
        <source>一時ファイルの作成</source>
        <translation>making the temporary file</translation>
    </message>
    <message>
        <source>一時ファイルへの書き込み</source>
        <translation>writing the temporary file</translation>
    </message>
    <message>
        <source>一時ファイルの書き出し</source>
        <translation>flushing the temporary file</translation>
    </message>
    <message>
        <source>一時ファイルを閉じること</source>
        <translation>closing the temporary file</translation>
    </message>
    <message>
        <source>一時ファイルでの置き換え</source>
        <translation>replacing the file with the temporary one</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>saving</translation>
    </message>
    <message>
        <source>得点の記録を「%1」に保存できません (%2に失敗: %3)。記録はゲームを終えるまでメモリーに残ります</source>
        <translation>cannot save the score records to “%1” (%2 failed: %3); they stay in memory until you quit the game</translation>
    </message>
    <message>
        <source>得点の記録「%1」を読めません (%2)。ファイルはそのままにします</source>
        <translation>cannot read the score records “%1” (%2); the file is left as it is</translation>
    </message>
    <message>
        <source>ゲームコントローラーを使えません: %1</source>
        <translation>game controllers cannot be used: %1</translation>
    </message>
    <message>
        <source>効果音を鳴らせません: %1</source>
        <translation>sound effects cannot be played: %1</translation>
    </message>
    <message>
        <source>「%1」は / から始まる道のりではありません</source>
        <translation>“%1” is not a path that starts with /</translation>
    </message>
    <message>
        <source>「%1」は道のりが %2 バイトより長いので、動いているコピーに渡せません</source>
        <translation>the path of “%1” is longer than %2 bytes, so it cannot be handed to the running copy</translation>
    </message>
    <message>
        <source>動いているコピーは「%1」を再生しません: %2</source>
        <translation>the running copy does not play “%1”: %2</translation>
    </message>
    <message>
        <source>ほかのコピーと会うための自分だけのフォルダーがないので、ほかのコピーを探さずに遊びます</source>
        <translation>there is no folder of the player’s own to meet other copies in, so this copy plays without looking for them</translation>
    </message>
    <message>
        <source>後から起動したコピーを「%1」で待てないので、後のコピーはこのコピーと並んで遊びます</source>
        <translation>cannot wait for later copies at “%1”, so later copies play beside this one</translation>
    </message>
    <message>
        <source>「%1」を「%2」を使っているコピーに渡せません。応答がないか、リプレイのファイルを受け取らない版です</source>
        <translation>cannot hand “%1” to the copy that uses “%2”: it does not answer, or its version takes no replay files</translation>
    </message>
    <message>
        <source>ほかのコピーが「%1」を使っていますが応答がないので、このコピーも遊びます</source>
        <translation>another copy uses “%1” but does not answer, so this copy plays too</translation>
    </message>
    <message>
        <source>「%1」をロックできません (%2)。ほかのコピーを探さずに遊びます</source>
        <translation>cannot lock “%1” (%2); this copy plays without looking for others</translation>
    </message>
</context>
</TS>
