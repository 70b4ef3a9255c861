<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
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
</context>
</TS>
